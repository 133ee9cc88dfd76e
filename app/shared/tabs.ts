// Tab sets that own their panels: each tab names the panel it shows, the panel is labelled by its
// tab, only the chosen tab is a Tab stop, and the arrow keys (Home, End) choose the neighbours.
import type { KeyboardEvent } from 'react';

const tabId = (set: string, key: string) => `${set}-tab-${key}`;
const panelIdOf = (set: string) => `${set}-panel`;

/**
 * Attributes of the tab `key` of the set `set` (a useId() value or a fixed name). The set shows
 * one panel, the chosen tab's; `panel` names it when two tab sets share one (the chart widget).
 */
export function tabProps(set: string, key: string, selected: boolean, panel = panelIdOf(set)) {
  return {
    id: tabId(set, key),
    role: 'tab',
    'aria-selected': selected,
    'aria-controls': panel,
    tabIndex: selected ? 0 : -1,
  } as const;
}

/** Attributes of the panel showing the chosen tab `key` of `set`. */
export function tabPanelProps(set: string, key: string, id = panelIdOf(set)) {
  return { id, role: 'tabpanel', 'aria-labelledby': tabId(set, key) } as const;
}

const STEPS: Record<string, (i: number, n: number) => number> = {
  ArrowRight: (i, n) => (i + 1) % n,
  ArrowDown: (i, n) => (i + 1) % n,
  ArrowLeft: (i, n) => (i - 1 + n) % n,
  ArrowUp: (i, n) => (i - 1 + n) % n,
  Home: () => 0,
  End: (_i, n) => n - 1,
};

/** The tablist's key handler: moves to the next enabled tab and chooses it (its click). */
export function onTabListKeyDown(e: KeyboardEvent<HTMLElement>): void {
  const step = STEPS[e.key];
  if (!step || e.altKey || e.ctrlKey || e.metaKey) return;
  const tabs = [...e.currentTarget.querySelectorAll<HTMLElement>('[role="tab"]')].filter((t) => !(t as HTMLButtonElement).disabled && t.getAttribute('aria-disabled') !== 'true');
  const at = tabs.indexOf(e.target as HTMLElement);
  if (at < 0 || tabs.length === 0) return;
  e.preventDefault();
  const next = tabs[step(at, tabs.length)]!;
  next.focus();
  if (next.getAttribute('aria-selected') !== 'true') next.click();
}
