// The interface's theme: the user's choice (System, Light, Dark) kept in the local store, the
// system's colour scheme when the choice is System, and the palette that follows from both as
// <html data-theme="light|dark"> (the palettes themselves are theme.css). Also the contrast
// arithmetic the palettes are checked with, and the chart wheel's drawing colours, which must be
// plain values because a saved drawing carries them without the page's stylesheet.
import { useSyncExternalStore } from 'react';
import { KEYS, readText, writeText } from '../storage/localStore';
import './theme.css';

export const THEME_PREFERENCES = ['system', 'light', 'dark'] as const;
export type ThemePreference = (typeof THEME_PREFERENCES)[number];
export type Theme = 'light' | 'dark';

export const THEME_LABELS: Record<ThemePreference, string> = { system: 'System', light: 'Light', dark: 'Dark' };

/** The stored choice: "light", "dark" or "system" (a JSON-quoted value is read too); anything
 *  else, or nothing stored, is Dark, the studio's own look until the user chooses. */
export function parseThemePreference(raw: string | null | undefined): ThemePreference {
  if (raw == null) return 'dark';
  let text = raw.trim();
  if (text.startsWith('"') && text.endsWith('"') && text.length >= 2) text = text.slice(1, -1);
  return (THEME_PREFERENCES as readonly string[]).includes(text) ? (text as ThemePreference) : 'dark';
}

export function resolveTheme(preference: ThemePreference, system: Theme): Theme {
  return preference === 'system' ? system : preference;
}

const LIGHT_QUERY = '(prefers-color-scheme: light)';

/** The system's scheme; dark when the page cannot tell (the studio's own default look). */
export function systemTheme(): Theme {
  try {
    return globalThis.matchMedia?.(LIGHT_QUERY).matches ? 'light' : 'dark';
  } catch {
    return 'dark';
  }
}

export interface ThemeState {
  preference: ThemePreference;
  theme: Theme;
}

let state: ThemeState | null = null;
const listeners = new Set<() => void>();

function current(): ThemeState {
  if (!state) {
    const preference = parseThemePreference(readText(KEYS.theme));
    state = { preference, theme: resolveTheme(preference, systemTheme()) };
  }
  return state;
}

function apply(next: ThemeState) {
  const prev = state;
  state = next;
  if (typeof document !== 'undefined') document.documentElement.dataset.theme = next.theme;
  if (!prev || prev.preference !== next.preference || prev.theme !== next.theme) for (const l of listeners) l();
}

function refresh() {
  const preference = parseThemePreference(readText(KEYS.theme));
  apply({ preference, theme: resolveTheme(preference, systemTheme()) });
}

/** Chooses the theme and stores the choice; false (nothing changes) when the store refused it. */
export function setThemePreference(preference: ThemePreference): boolean {
  if (!writeText(KEYS.theme, preference)) return false;
  apply({ preference, theme: resolveTheme(preference, systemTheme()) });
  return true;
}

export function themeState(): ThemeState {
  return current();
}

export function subscribeTheme(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Puts the palette on the page and keeps it current: a change of the system's scheme (while the
 * choice is System) and a choice made in another window of the studio. Returns the uninstaller.
 */
// held for the page's life: a media query list nobody references may be collected, its listener with it
let watched: MediaQueryList | null = null;

export function installTheme(): () => void {
  refresh();
  const media = (watched = (() => {
    try {
      return globalThis.matchMedia?.(LIGHT_QUERY) ?? null;
    } catch {
      return null;
    }
  })());
  const onStorage = (e: StorageEvent) => {
    if (e.key === null || e.key === KEYS.theme) refresh();
  };
  media?.addEventListener?.('change', refresh);
  globalThis.addEventListener?.('storage', onStorage);
  return () => {
    media?.removeEventListener?.('change', refresh);
    globalThis.removeEventListener?.('storage', onStorage);
    if (watched === media) watched = null;
  };
}

/** The choice and the palette in effect, re-rendering on change. */
export function useTheme(): ThemeState {
  return useSyncExternalStore(subscribeTheme, current, current);
}

// ---- contrast (relative luminance and contrast ratio as WCAG 2 defines them) ----

export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb(…)" or "rgba(…)"; null for anything else. */
export function parseColor(text: string): Rgba | null {
  const t = text.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3,8})$/.exec(t);
  if (hex) {
    let h = hex[1]!;
    if (h.length === 3 || h.length === 4) h = [...h].map((c) => c + c).join('');
    if (h.length !== 6 && h.length !== 8) return null;
    const n = (i: number) => parseInt(h.slice(i, i + 2), 16);
    return { r: n(0), g: n(2), b: n(4), a: h.length === 8 ? n(6) / 255 : 1 };
  }
  const fn = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(t);
  if (fn) {
    const [r, g, b] = [fn[1], fn[2], fn[3]].map(Number) as [number, number, number];
    if ([r, g, b].some((v) => v > 255)) return null;
    const a = fn[4] === undefined ? 1 : Number(fn[4]);
    return a > 1 ? null : { r, g, b, a };
  }
  return null;
}

/** A translucent colour as it shows over an opaque one. */
export function over(top: Rgba, below: Rgba): Rgba {
  const mix = (f: number, b: number) => f * top.a + b * (1 - top.a);
  return { r: mix(top.r, below.r), g: mix(top.g, below.g), b: mix(top.b, below.b), a: 1 };
}

export function relativeLuminance({ r, g, b }: Rgba): number {
  const lin = (v: number) => {
    const c = v / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/**
 * The contrast ratio (1 to 21) of a foreground on a background; translucent colours are laid
 * over what is below them first (the background over `base`, the foreground over the result).
 */
export function contrastRatio(fg: string, bg: string, base = '#ffffff'): number {
  const b0 = parseColor(base);
  const b1 = parseColor(bg);
  const f0 = parseColor(fg);
  if (!b0 || !b1 || !f0) throw new Error(`not a colour: ${[fg, bg, base].find((c) => !parseColor(c))}`);
  const back = over(b1, over(b0, { r: 0, g: 0, b: 0, a: 1 }));
  const front = over(f0, back);
  const [l1, l2] = [relativeLuminance(front), relativeLuminance(back)].sort((x, y) => y - x) as [number, number];
  return (l1 + 0.05) / (l2 + 0.05);
}

const hex2 = (v: number) => Math.round(Math.min(255, Math.max(0, v))).toString(16).padStart(2, '0');

/**
 * A colour of the drawing (a line's, a body's) made readable as text on `background`: returned
 * as it is when it reaches `min`, else mixed toward black (on a light background) or white (on a
 * dark one) by the smallest step of 5 % that reaches it. A value that is not a colour is returned
 * unchanged.
 */
export function readableOn(color: string, background: string, min = 4.5): string {
  const c = parseColor(color);
  const b = parseColor(background);
  if (!c || !b) return color;
  const back = over(b, { r: 255, g: 255, b: 255, a: 1 });
  const front = over(c, back);
  const toHex = (x: Rgba) => `#${hex2(x.r)}${hex2(x.g)}${hex2(x.b)}`;
  const backHex = toHex(back);
  if (contrastRatio(toHex(front), backHex) >= min) return color;
  const target = relativeLuminance(back) > 0.18 ? 0 : 255;
  for (let k = 0.05; k <= 1.0001; k += 0.05) {
    const mixed = { r: front.r + (target - front.r) * k, g: front.g + (target - front.g) * k, b: front.b + (target - front.b) * k, a: 1 };
    if (contrastRatio(toHex(mixed), backHex) >= min) return toHex(mixed);
  }
  return target === 0 ? '#000000' : '#ffffff';
}

/**
 * The palette pairs that carry text or a control's label: [foreground, background, base], the
 * base being what a translucent background lies over. Each must reach 4.5:1 in both themes.
 */
export const CONTRAST_PAIRS: readonly { what: string; fg: string; bg: string; base?: string }[] = [
  { what: 'text on the page', fg: '--fg', bg: '--bg' },
  { what: 'text on a card', fg: '--fg', bg: '--card' },
  { what: 'muted text on a card', fg: '--muted', bg: '--card' },
  { what: 'muted text on the page', fg: '--muted', bg: '--bg' },
  { what: 'text in a field', fg: '--fg', bg: '--field' },
  { what: 'text on a hovered row', fg: '--fg', bg: '--hover' },
  { what: 'muted text on a hovered row', fg: '--muted', bg: '--hover' },
  { what: 'text on a menu or notice', fg: '--fg', bg: '--raised' },
  { what: 'text on a glass card over the map', fg: '--fg', bg: '--glass', base: '--map-glow' },
  { what: 'muted text on a glass card', fg: '--muted', bg: '--glass', base: '--map-glow' },
  { what: 'accent button label', fg: '--on-accent', bg: '--accent' },
  { what: 'accent text (links) on a card', fg: '--accent', bg: '--card' },
  { what: 'error text on a card', fg: '--error', bg: '--card' },
  { what: 'required mark on a card', fg: '--required', bg: '--card' },
  { what: 'danger text on a card', fg: '--danger', bg: '--card' },
  { what: 'success text on a card', fg: '--success', bg: '--card' },
  { what: 'warning text on a card', fg: '--warning', bg: '--card' },
  { what: 'highlighted text on a card', fg: '--highlight', bg: '--card' },
  { what: 'indigo text on a card', fg: '--indigo', bg: '--card' },
  { what: 'violet text on a card', fg: '--violet', bg: '--card' },
  { what: 'label on a violet button', fg: '--on-solid', bg: '--violet-solid' },
  { what: 'good score on a card', fg: '--good', bg: '--card' },
  { what: 'caution score on a card', fg: '--caution', bg: '--card' },
  { what: 'info text on a card', fg: '--info', bg: '--card' },
  { what: 'label on an info button', fg: '--on-solid', bg: '--info-solid' },
  { what: 'banner text', fg: '--on-solid', bg: '--banner' },
  { what: 'zone hint', fg: '--on-zone', bg: '--zone', base: '--map-glow' },
  { what: 'selected chip label', fg: '--fg', bg: '--pressed', base: '--card' },
];

// ---- the chart wheel's and the square layouts' drawing colours ----

export const WHEEL_THEME = {
  light: { outer: '#FFFFFF', inner: '#FFFFFF', border: 'rgba(15, 23, 42, 0.14)', strong: 'rgba(15, 23, 42, 0.22)', text: '#0F172A', muted: 'rgba(71, 85, 105, 0.92)', faint: 'rgba(71, 85, 105, 0.70)', icon: '#0F172A', mutedIcon: 'rgba(15, 23, 42, 0.65)', disc: '#FFFFFF', glow: 'rgba(147, 51, 234, 0.6)' },
  dark: { outer: '#0a0a0a', inner: '#050505', border: 'rgba(255, 255, 255, 0.10)', strong: 'rgba(255, 255, 255, 0.18)', text: 'rgba(255, 255, 255, 0.92)', muted: 'rgba(161, 161, 170, 0.95)', faint: 'rgba(161, 161, 170, 0.70)', icon: 'rgba(255, 255, 255, 0.78)', mutedIcon: 'rgba(255, 255, 255, 0.62)', disc: 'rgba(255, 255, 255, 0.02)', glow: 'rgba(147, 51, 234, 0.6)' },
} as const;

export const ELEMENT_FILLS = {
  light: { fire: 'rgba(251, 191, 36, 0.16)', earth: 'rgba(34, 197, 94, 0.14)', air: 'rgba(100, 149, 237, 0.14)', water: 'rgba(147, 112, 219, 0.14)' },
  dark: { fire: 'rgba(251, 191, 36, 0.10)', earth: 'rgba(34, 197, 94, 0.08)', air: 'rgba(100, 149, 237, 0.08)', water: 'rgba(147, 112, 219, 0.10)' },
} as const;

export const VEDIC_THEME = {
  northIndian: { light: { bg: '#FFFFFF', border: 'rgba(15,23,42,0.2)', text: 'rgba(15,23,42,0.4)', ascCell: null }, dark: { bg: '#0a0a0a', border: 'rgba(255,255,255,0.18)', text: 'rgba(255,255,255,0.5)', ascCell: null } },
  southIndian: {
    light: { bg: '#FFFFFF', border: 'rgba(15,23,42,0.18)', text: 'rgba(15,23,42,0.35)', ascCell: 'rgba(217,119,6,0.08)' },
    dark: { bg: '#0a0a0a', border: 'rgba(255,255,255,0.15)', text: 'rgba(255,255,255,0.45)', ascCell: 'rgba(245,158,11,0.12)' },
  },
} as const;
export const VEDIC_ASC_COLOR = { light: '#D97706', dark: '#F59E0B' } as const;

/** The opaque colour cards, panels and tooltips show text on (for colours computed in code). */
export const TEXT_SURFACE: Record<Theme, string> = { light: '#ffffff', dark: '#0e0f12' };

/** `readableOn` against the current theme's text surface, for colours given as text. */
export function useInk(): (color: string) => string {
  const { theme } = useTheme();
  return (color: string) => readableOn(color, TEXT_SURFACE[theme]);
}

/** The label colour for a control filled with `fill`: near-black or white, whichever reads better. */
export function labelOn(fill: string): string {
  const dark = '#140a00';
  const light = '#ffffff';
  if (!parseColor(fill)) return dark;
  return contrastRatio(dark, fill) >= contrastRatio(light, fill) ? dark : light;
}
