// The panel stack beside the globe: entries with a type, a title and their data; pushing makes
// the new entry current; closing the current one returns to the one below.
export type PanelType = 'scout' | 'line' | 'city' | 'analysis' | 'relocation' | 'person' | 'nakshatra' | 'compatibility' | 'zone' | 'favorites' | 'flights';

export interface PanelEntry<T = unknown> {
  type: PanelType;
  title: string;
  data: T;
}

export interface PanelStack {
  entries: PanelEntry[];
  current: number;
}

export const EMPTY_STACK: PanelStack = { entries: [], current: -1 };

/** Pushes an entry; an entry of the same type and title replaces the one on the stack (no duplicates). */
export function pushPanel(s: PanelStack, entry: PanelEntry): PanelStack {
  const entries = s.entries.filter((e) => !(e.type === entry.type && e.title === entry.title));
  entries.push(entry);
  return { entries, current: entries.length - 1 };
}

/** Closes the current entry (the top one when none is current); the top of the rest becomes current. */
export function closePanel(s: PanelStack): PanelStack {
  if (s.entries.length === 0) return s;
  const at = s.current >= 0 ? s.current : s.entries.length - 1;
  const entries = s.entries.filter((_, i) => i !== at);
  return { entries, current: entries.length - 1 };
}

/** Closes every entry of a type (for example the line card when a city is chosen). */
export function closePanelsOfType(s: PanelStack, type: PanelType): PanelStack {
  const entries = s.entries.filter((e) => e.type !== type);
  return entries.length === s.entries.length ? s : { entries, current: entries.length - 1 };
}

export const currentPanel = (s: PanelStack): PanelEntry | null => s.entries[s.current] ?? null;
