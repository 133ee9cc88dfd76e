// The library's list as the dialog shows it: found by name or place (accents and case folded),
// sorted by name, date added or birth date, and the window of rows that a scrolled list draws.
import type { BirthChart } from './chart';

export type ChartSort = 'name' | 'added' | 'birth';
export const CHART_SORTS: readonly { key: ChartSort; label: string }[] = [
  { key: 'name', label: 'Name' },
  { key: 'added', label: 'Date added' },
  { key: 'birth', label: 'Birth date' },
];

/** Text folded for matching: lower case, without accents. */
export const fold = (text: string): string => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });

/** The charts whose name or place holds every word of `query`, in the chosen order. */
export function listCharts(charts: readonly BirthChart[], query: string, sort: ChartSort): BirthChart[] {
  const words = fold(query).split(/\s+/).filter(Boolean);
  const found = words.length
    ? charts.filter((c) => {
        const text = fold(`${c.name} ${c.city_name ?? ''}`);
        return words.every((w) => text.includes(w));
      })
    : [...charts];
  const by: Record<ChartSort, (a: BirthChart, b: BirthChart) => number> = {
    name: (a, b) => collator.compare(a.name, b.name),
    added: (a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0),
    // charts without a birth date last
    birth: (a, b) => (a.birth_date ?? '\uffff').localeCompare(b.birth_date ?? '\uffff') || (a.birth_time ?? '').localeCompare(b.birth_time ?? ''),
  };
  return found.sort((a, b) => by[sort](a, b) || collator.compare(a.name, b.name) || a.id.localeCompare(b.id));
}

/** The rows a list of `count` rows of `rowHeight` draws when scrolled to `scrollTop` in a view
 *  `viewHeight` tall, with `overscan` rows either side: [first, end). */
export function rowWindow(scrollTop: number, viewHeight: number, rowHeight: number, count: number, overscan = 6): [number, number] {
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - overscan);
  const end = Math.min(count, Math.ceil((scrollTop + viewHeight) / rowHeight) + overscan);
  return [first, Math.max(first, end)];
}

/** A chart's birth as one line: "1990-04-12 08:30 · Kathmandu, Nepal". */
export function birthSummary(c: BirthChart): string {
  const when = [c.birth_date, c.birth_time].filter(Boolean).join(' ');
  const where = c.city_name || (c.latitude != null && c.longitude != null ? `${c.latitude.toFixed(2)}°, ${c.longitude.toFixed(2)}°` : '');
  return [when, where].filter(Boolean).join(' · ') || 'No birth data';
}

/** The toolbar's short list: the chart on screen, then the most recently changed, `max` in all. */
export function recentCharts(charts: readonly BirthChart[], currentId: string | null, max = 8): BirthChart[] {
  if (charts.length <= max) return [...charts];
  const current = charts.find((c) => c.id === currentId);
  const rest = charts.filter((c) => c !== current).sort((a, b) => (a.updated_at < b.updated_at ? 1 : a.updated_at > b.updated_at ? -1 : 0));
  return [...(current ? [current] : []), ...rest].slice(0, max);
}
