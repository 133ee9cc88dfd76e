// Moving the library in and out as files: what an imported file adds (charts already in the
// library are skipped, never overwritten), what a backup carries besides the charts (favourite
// places, settings), and the sentence that tells the person what happened.
import { v7 } from 'uuid';
import { samePlace, type FavoriteCity } from '../places/favorite';
import { KEYS } from '../storage/localStore';
import type { BirthChart } from './chart';
import { chartOfEntry, problemText, sameChart, type FileProblem } from './files';
import type { ReadChartFile } from './files';

/** The stored settings a backup carries: the layer switches, the chart wheel's and the scout's
 *  settings, and the duo mode's purpose. */
export const BACKUP_SETTINGS_KEYS: readonly string[] = [KEYS.astroStore, KEYS.natalChartStore, KEYS.scoutSettings, KEYS.compatibilityStore];

export interface ImportPlan {
  /** new charts for the library (a backup's own ids kept unless the library uses them already) */
  charts: BirthChart[];
  /** charts the library holds already (same name and birth) */
  skipped: number;
  favorites: FavoriteCity[];
  /** settings the file holds for keys with no stored value (stored settings are kept) */
  settings: Record<string, unknown>;
  settingsKept: number;
  problems: FileProblem[];
}

/** What importing `file` into a library of `existing` charts adds. */
export function planImport(
  file: ReadChartFile,
  existing: readonly BirthChart[],
  stored: { favorites: readonly FavoriteCity[]; settings: (key: string) => unknown },
  now = new Date(),
): ImportPlan {
  const charts: BirthChart[] = [];
  let skipped = 0;
  const ids = new Set(existing.map((c) => c.id));
  for (const entry of file.charts) {
    if (existing.some((c) => sameChart(c, entry)) || charts.some((c) => sameChart(c, entry))) {
      skipped++;
      continue;
    }
    const chart = chartOfEntry(entry, { id: v7, userId: 'guest', now });
    const fresh = ids.has(chart.id) ? { ...chart, id: v7() } : chart;
    ids.add(fresh.id);
    charts.push({ ...fresh, is_default: false });
  }
  const favorites = file.favorites.filter(
    (f, i) => !stored.favorites.some((s) => samePlace(s.latitude, s.longitude, f.latitude, f.longitude)) && !file.favorites.slice(0, i).some((g) => samePlace(g.latitude, g.longitude, f.latitude, f.longitude)),
  );
  const settings: Record<string, unknown> = {};
  let settingsKept = 0;
  for (const [key, value] of Object.entries(file.settings)) {
    if (!BACKUP_SETTINGS_KEYS.includes(key)) continue;
    if (stored.settings(key) != null) settingsKept++;
    else settings[key] = value;
  }
  return { charts, skipped, favorites, settings, settingsKept, problems: file.problems };
}

const count = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

/** What an import did, for the person: "Added 3 charts; skipped 1 already in the library. …" */
export function importSummary(plan: ImportPlan): string {
  const parts = [`Added ${count(plan.charts.length, 'chart')}`];
  if (plan.skipped) parts.push(`skipped ${count(plan.skipped, 'chart')} already in the library`);
  if (plan.favorites.length) parts.push(`added ${count(plan.favorites.length, 'favourite place')}`);
  if (Object.keys(plan.settings).length) parts.push('took its settings');
  if (plan.settingsKept) parts.push(`kept your own ${count(plan.settingsKept, 'setting')}`);
  let text = `${parts.join('; ')}.`;
  if (plan.problems.length) {
    const shown = plan.problems.slice(0, 5).map(problemText).join('; ');
    text += ` ${count(plan.problems.length, 'entry', 'entries')} could not be read: ${shown}${plan.problems.length > 5 ? '; …' : ''}.`;
  }
  return text;
}
