// The saved charts in the workspace: the list (the guest chart mirrors the person), the chart on
// screen, the toolbar's "My Charts" entries with "New Chart", the chart dialog, and a quick
// entry saved as a chart.
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { applyQuickEntry, deleteChart, loadCharts, personFromChart, saveChart, updateChart, type ChartFields } from '../store/charts';
import { syncGuestChart } from '../store/guestChart';
import { notify } from '../store/notices';
import { storePendingBirth, takePendingBirth } from '../store/pendingBirth';
import type { ProjectStore } from '../store/projects';
import type { BirthChart, Person, QuickBirthEntry } from '../store/types';
import { ChartDialog } from './ChartDialog';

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
  /** the chart on screen: the one chosen from the list, else the guest chart that mirrors the person */
  currentChartId: string | null;
  toolbarItems: ReactNode;
  dialog: ReactNode;
  openDialog(): void;
  /** saves a confirmed quick entry as the person and a chart; true when it was saved */
  applyEntry(entry: QuickBirthEntry): boolean;
  /** the birth data was cleared: no chart is chosen any more */
  forgetChoice(): void;
}

export function useChartList({ store, projectId, dataLoaded, person, projectName, hasData, onNew }: ChartListInputs): ChartList {
  const [charts, setCharts] = useState<BirthChart[]>([]);
  const [selectedChartId, setSelectedChartId] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);

  // read once the project is loaded (the caller loads it first)
  useEffect(() => setCharts(loadCharts()), [projectId]);
  // The guest chart follows the person and project name once loading has finished.
  useEffect(() => {
    if (!dataLoaded) return;
    if (syncGuestChart(person ?? null, projectName)) setCharts(loadCharts());
  }, [dataLoaded, person, projectName]);

  const currentChartId = selectedChartId ?? (hasData ? (charts[0]?.id ?? null) : null);

  const selectChart = useCallback(
    (chart: BirthChart) => {
      if (store.savePerson(personFromChart(chart, store.getState().person))) {
        setSelectedChartId(chart.id);
        notify(`Loaded chart: ${chart.name}`, { kind: 'success' });
      }
    },
    [store],
  );

  const applyEntry = useCallback(
    (entry: QuickBirthEntry): boolean => {
      // There is no online sign-in in this build: the entry waits under its key and is taken
      // back at once, by the same one-hour rule a sign-in would apply.
      storePendingBirth(entry);
      const pending = takePendingBirth();
      if (!pending) return false;
      const outcome = applyQuickEntry(pending, store.getState().person, selectedChartId);
      if (!store.savePerson(outcome.person)) return false;
      const chart = outcome.update && selectedChartId ? updateChart(selectedChartId, outcome.chart) : saveChart(outcome.chart as ChartFields);
      if (chart) setSelectedChartId(chart.id);
      setCharts(loadCharts());
      notify(outcome.message, { kind: 'success' });
      return true;
    },
    [store, selectedChartId],
  );

  const toolbarItems = (
    <>
      <button type="button" className="tool" onClick={() => setDialogOpen(true)}>
        <span aria-hidden>☉</span>
        <span className="label">My Charts</span>
      </button>
      {charts.length > 0 && (
        <ul className="tool-list" aria-label="Saved charts">
          {charts.map((c) => (
            <li key={c.id}>
              <button type="button" className="tool sub" aria-current={c.id === currentChartId ? 'true' : undefined} onClick={() => selectChart(c)}>
                <span className="label">{c.name}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="tool sub" onClick={onNew}>
        <span className="label">New Chart</span>
      </button>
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
      onUpdate={(id, fields) => {
        const chart = updateChart(id, fields);
        if (!chart) return false;
        setCharts(loadCharts());
        selectChart(chart);
        return true;
      }}
      onDelete={(id) => {
        deleteChart(id);
        if (id === selectedChartId) setSelectedChartId(null);
        setCharts(loadCharts());
      }}
      onNew={() => {
        setDialogOpen(false);
        onNew();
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
    forgetChoice: useCallback(() => setSelectedChartId(null), []),
  };
}
