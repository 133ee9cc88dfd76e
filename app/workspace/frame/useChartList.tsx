// The chart library in the workspace: every saved chart (IndexedDB), the chart on screen (its
// "guest_birth_map" mirror follows the person), the toolbar's "My Charts" entries with "New
// Chart", the library dialog, and a quick entry saved as a chart. "New Chart" always adds a
// chart; a quick entry on a place while a chart is chosen updates that chart. A deleted chart
// can be put back with "Undo".
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { BirthChart } from '../../library/chart';
import { CHART_FILE_EXTENSIONS, ChartFileError, readChartFile, writeChartFile, type ChartFormat } from '../../library/files';
import { recentCharts } from '../../library/listing';
import { BACKUP_SETTINGS_KEYS, importSummary, planImport } from '../../library/transfer';
import { readJSON, writeJSON } from '../../storage/localStore';
import { downloadFile } from '../../shared/download';
import { addFavoritePlaces, readGuestFavorites } from '../store/favorites';
import { deleteChart, loadCharts, mirrorChart, newChart, putChart, putCharts, restoreChart, storedGuestChart, updateChart } from '../../library/library';
import { applyQuickEntry, personFromChart } from '../store/charts';
import { mirrorGuestChart, restoreGuestMirror, syncGuestChart } from '../store/guestChart';
import { notify, UNDO_MS } from '../store/notices';
import { storePendingBirth, takePendingBirth } from '../store/pendingBirth';
import type { ProjectStore } from '../store/projects';
import type { Person, QuickBirthEntry } from '../store/types';
import { ChartDialog, chartPictureSrc } from './ChartDialog';
import { ToolbarEntry } from './WorkspaceToolbar';
import { BookUser, UserPlus, UserRound } from 'lucide-react';

export const LIBRARY_FAILED = 'The chart library could not be saved. Your chart is still on screen; try again.';

/** The list with `chart` in it (its stored place kept when it is there already). */
const withChart = (charts: BirthChart[], chart: BirthChart): BirthChart[] =>
  charts.some((c) => c.id === chart.id) ? charts.map((c) => (c.id === chart.id ? { ...chart, is_default: c.is_default } : c)) : [...charts, chart];

export interface ChartListInputs {
  store: ProjectStore;
  projectId: string;
  dataLoaded: boolean;
  person: Person | null | undefined;
  projectName: string;
  hasData: boolean;
  /** "New Chart": the quick entry */
  onNew(): void;
}

export interface ChartList {
  charts: BirthChart[];
  /** the chart on screen: the one chosen from the list, else the mirrored chart of the person */
  currentChartId: string | null;
  toolbarItems: ReactNode;
  dialog: ReactNode;
  openDialog(): void;
  /** saves a confirmed quick entry as the person and a chart; true when it was saved */
  applyEntry(entry: QuickBirthEntry): boolean;
  /** saves a chart made elsewhere (a duo partner) in the library; the stored chart, or null */
  addChart(chart: BirthChart): Promise<BirthChart | null>;
  /** the birth data was cleared: no chart is chosen any more */
  forgetChoice(): void;
}

export function useChartList({ store, projectId, dataLoaded, person, projectName, hasData, onNew }: ChartListInputs): ChartList {
  const [charts, setCharts] = useState<BirthChart[]>([]);
  const [selectedChartId, setSelectedChartId] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  // the quick entry was opened by "New Chart": its birth is a new chart
  const asNew = useRef(false);

  const reload = useCallback(async () => {
    const all = await loadCharts();
    if (all) setCharts(all);
    else {
      // a library that cannot be read still shows the chart on screen
      const mirror = storedGuestChart();
      setCharts(mirror ? [mirror] : []);
    }
  }, []);
  // read once the project is loaded (the caller loads it first)
  useEffect(() => void reload(), [projectId, reload]);
  // The mirror follows the person and project name once loading has finished, and the library
  // keeps the mirrored chart.
  useEffect(() => {
    if (!dataLoaded) return;
    if (!syncGuestChart(person ?? null, projectName)) return;
    const mirror = storedGuestChart();
    if (!mirror) return;
    // listed at once, stored in the library after
    setCharts((cs) => withChart(cs, mirror));
    void mirrorChart(mirror).then(() => reload());
  }, [dataLoaded, person, projectName, reload]);

  const currentChartId = selectedChartId ?? (hasData ? (storedGuestChart()?.id ?? charts[0]?.id ?? null) : null);

  // The chart on screen: the mirror first (so that the person's change is mirrored into it), then the person.
  const show = useCallback(
    (chart: BirthChart, nextPerson: Person): boolean => {
      const { previous, ok } = mirrorGuestChart(chart);
      if (!ok || !store.savePerson(nextPerson)) {
        restoreGuestMirror(previous);
        return false;
      }
      setSelectedChartId(chart.id);
      return true;
    },
    [store],
  );

  const selectChart = useCallback(
    (chart: BirthChart) => {
      if (show(chart, personFromChart(chart, store.getState().person))) notify(`Loaded chart: ${chart.name}`, { kind: 'success' });
    },
    [store, show],
  );

  const stored = (chart: BirthChart | null) => {
    if (!chart) notify(LIBRARY_FAILED, { kind: 'error' });
    void reload();
    return chart;
  };

  const applyEntry = useCallback(
    (entry: QuickBirthEntry): boolean => {
      const creating = asNew.current;
      asNew.current = false;
      // There is no online sign-in in this build: the entry waits under its key and is taken
      // back at once, by the same one-hour rule a sign-in would apply.
      storePendingBirth(entry);
      const pending = takePendingBirth();
      if (!pending) return false;
      const updating = creating ? null : selectedChartId;
      const outcome = applyQuickEntry(pending, store.getState().person, updating);
      const old = updating ? charts.find((c) => c.id === updating) : undefined;
      const chart = old ? { ...old, ...outcome.chart, updated_at: new Date().toISOString() } : newChart(outcome.chart);
      if (!show(chart, outcome.person)) return false;
      // "saved" only once the library holds the chart; a failed write says so instead
      void (old ? updateChart(chart.id, outcome.chart) : putChart(chart)).then((c) => {
        if (stored(c)) notify(outcome.message, { kind: 'success' });
      });
      return true;
    },
    [store, selectedChartId, charts, show], // eslint-disable-line react-hooks/exhaustive-deps
  );

  const startNew = useCallback(() => {
    asNew.current = true;
    onNew();
  }, [onNew]);

  const remove = async (chart: BirthChart) => {
    const removed = await deleteChart(chart.id);
    if (!removed) {
      notify(`"${chart.name}" could not be deleted. Please try again.`, { kind: 'error' });
      return;
    }
    if (chart.id === selectedChartId) setSelectedChartId(null);
    await reload();
    notify(`Deleted "${removed.name}"`, {
      kind: 'success',
      durationMs: UNDO_MS,
      action: {
        label: 'Undo',
        run: () =>
          void restoreChart(removed).then((ok) => {
            if (!ok) notify(LIBRARY_FAILED, { kind: 'error' });
            void reload();
          }),
      },
    });
  };

  // A chart file into the library: what is there already is skipped, never overwritten.
  const importFile = async (file: File): Promise<string> => {
    let read;
    try {
      read = readChartFile(file.name, await file.text());
    } catch (e) {
      return e instanceof ChartFileError ? e.message : `"${file.name}" could not be read.`;
    }
    const plan = planImport(read, charts, { favorites: readGuestFavorites(), settings: (key) => readJSON(key) });
    if (!(await putCharts(plan.charts))) {
      await reload();
      return LIBRARY_FAILED;
    }
    addFavoritePlaces(plan.favorites);
    for (const [key, value] of Object.entries(plan.settings)) writeJSON(key, value);
    await reload();
    const summary = importSummary(plan);
    notify(summary, { kind: plan.charts.length ? 'success' : 'info', durationMs: 6000 });
    return summary;
  };

  // The library as a file: a backup also carries the favourite places and settings.
  const exportFile = (format: ChartFormat) => {
    const name = `lineatlas-charts-${new Date().toISOString().slice(0, 10)}${CHART_FILE_EXTENSIONS[format]}`;
    const settings: Record<string, unknown> = {};
    for (const key of BACKUP_SETTINGS_KEYS) {
      const v = readJSON(key);
      if (v != null) settings[key] = v;
    }
    const text = writeChartFile(name, charts, { favorites: readGuestFavorites(), settings });
    downloadFile(new Blob([text], { type: format === 'backup' ? 'application/json' : 'text/plain' }), name);
  };

  // the toolbar's charts, each with its picture (drawn once per change of the list)
  const listed = useMemo(() => recentCharts(charts, currentChartId).map((c) => ({ chart: c, picture: chartPictureSrc(c) })), [charts, currentChartId]);
  const toolbarItems = (
    <>
      <ToolbarEntry icon={BookUser} label="My Charts" onClick={() => setDialogOpen(true)} />
      {charts.length > 0 && (
        <ul className="tool-list" aria-label="Saved charts">
          {listed.map(({ chart: c, picture }) => (
            <li key={c.id}>
              <ToolbarEntry sub icon={UserRound} avatar={picture} label={c.name} aria-current={c.id === currentChartId ? 'true' : undefined} onClick={() => selectChart(c)} />
            </li>
          ))}
        </ul>
      )}
      <ToolbarEntry sub icon={UserPlus} label="New Chart" onClick={startNew} />
    </>
  );

  const dialog = dialogOpen ? (
    <ChartDialog
      charts={charts}
      currentId={currentChartId}
      onClose={() => setDialogOpen(false)}
      onSelect={(c) => {
        selectChart(c);
        setDialogOpen(false);
      }}
      onUpdate={async (id, fields) => {
        const chart = await updateChart(id, fields);
        if (!chart) {
          notify(LIBRARY_FAILED, { kind: 'error' });
          return false;
        }
        await reload();
        if (id === currentChartId) selectChart(chart);
        return true;
      }}
      onDuplicate={async (c) => {
        const { id: _id, created_at: _c, updated_at: _u, is_default: _d, ...fields } = c;
        const copy = stored(await putChart(newChart({ ...fields, name: `${c.name} (copy)` })));
        if (copy) notify(`Duplicated "${c.name}"`, { kind: 'success' });
      }}
      onDelete={(c) => void remove(c)}
      onImport={importFile}
      onExport={exportFile}
      onNew={() => {
        setDialogOpen(false);
        startNew();
      }}
    />
  ) : null;

  return {
    charts,
    currentChartId,
    toolbarItems,
    dialog,
    openDialog: useCallback(() => setDialogOpen(true), []),
    applyEntry,
    addChart: useCallback(async (chart: BirthChart) => stored(await putChart(chart)), []), // eslint-disable-line react-hooks/exhaustive-deps
    forgetChoice: useCallback(() => setSelectedChartId(null), []),
  };
}
