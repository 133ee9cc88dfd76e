import { readdirSync, readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PLANETS, PLANET_COLORS, bodyInkColor } from './bodies';
import { CONTRAST_PAIRS, labelOn, readableOn, WHEEL_THEME, contrastRatio, parseColor, parseThemePreference, relativeLuminance, resolveTheme, setThemePreference, themeState, installTheme, type Theme } from './theme';

/** The custom properties of each palette block of theme.css. */
function palettes(): Record<Theme, Record<string, string>> {
  const css = readFileSync(`${import.meta.dirname}/theme.css`, 'utf8');
  const out = { light: {}, dark: {} } as Record<Theme, Record<string, string>>;
  for (const m of css.matchAll(/html\[data-theme='(light|dark)'\]\s*\{([^}]*)\}/g)) {
    for (const d of m[2]!.matchAll(/(--[\w-]+)\s*:\s*([^;]+);/g)) out[m[1] as Theme][d[1]!] = d[2]!.trim();
  }
  return out;
}

describe('contrast arithmetic', () => {
  it.each([
    ['#000000', '#ffffff', 21],
    ['#ffffff', '#ffffff', 1],
    ['#777777', '#ffffff', 4.48],
    ['#767676', '#ffffff', 4.54],
    ['#0000ff', '#ffffff', 8.59],
    ['#ff0000', '#ffffff', 4.0],
    ['rgba(0, 0, 0, 0.5)', '#ffffff', 3.95],
  ])('%s on %s is %f:1', (fg, bg, want) => {
    expect(contrastRatio(fg, bg)).toBeCloseTo(want, 1);
    // the ratio does not depend on which is in front when both are opaque
    if (parseColor(fg)!.a === 1) expect(contrastRatio(bg, fg)).toBeCloseTo(want, 1);
  });

  it('reads the colour notations the palettes use and refuses others', () => {
    expect(parseColor('#abc')).toEqual({ r: 170, g: 187, b: 204, a: 1 });
    expect(parseColor('#11223380')).toEqual({ r: 17, g: 34, b: 51, a: 128 / 255 });
    expect(parseColor('rgba(10, 20, 30, 0.5)')).toEqual({ r: 10, g: 20, b: 30, a: 0.5 });
    for (const bad of ['red', '#12345', 'rgb(300, 0, 0)', 'rgba(0,0,0,2)', 'var(--fg)']) expect(parseColor(bad)).toBeNull();
    expect(() => contrastRatio('var(--fg)', '#fff')).toThrow(/not a colour/);
    expect(relativeLuminance({ r: 255, g: 255, b: 255, a: 1 })).toBeCloseTo(1, 6);
  });
});

describe('a drawing colour as text', () => {
  it.each([
    ['#F0EDE6', '#ffffff'],
    ['#F4C430', '#ffffff'],
    ['#2C1B6E', '#0a0c12'],
    ['#5C0A0A', 'rgba(10, 14, 24, 0.88)'],
    ['#F0EDE6B3', '#ffffff'],
  ])('%s on %s is mixed until it reads, toward black on light and white on dark', (color, bg) => {
    const out = readableOn(color, bg);
    expect(out).not.toBe(color);
    expect(contrastRatio(out, bg)).toBeGreaterThanOrEqual(4.5);
    // darker on a light background, lighter on a dark one
    const lighter = relativeLuminance(parseColor(out)!) > relativeLuminance(parseColor(color.slice(0, 7))!);
    expect(lighter).toBe(relativeLuminance(parseColor(bg)!) < 0.18);
  });

  it('keeps a colour that already reads, and a value that is not a colour', () => {
    expect(readableOn('#C0392B', '#ffffff')).toBe('#C0392B');
    expect(readableOn('#F0EDE6', '#0a0c12')).toBe('#F0EDE6');
    expect(readableOn('var(--fg)', '#ffffff')).toBe('var(--fg)');
  });
});

describe('a label on a body-coloured fill', () => {
  it('is dark on light fills and white on dark ones, and always reaches 4.5:1 on the bodies’ colours', () => {
    expect(labelOn('#F0EDE6')).toBe('#140a00');
    expect(labelOn('#2C1B6E')).toBe('#ffffff');
    for (const planet of PLANETS) expect(contrastRatio(labelOn(PLANET_COLORS[planet]), PLANET_COLORS[planet]), planet).toBeGreaterThanOrEqual(4.5);
  });
});

describe('palettes', () => {
  const p = palettes();

  it('both themes define the same variables', () => {
    expect(Object.keys(p.light).sort()).toEqual(Object.keys(p.dark).sort());
    expect(Object.keys(p.dark).length).toBeGreaterThan(20);
  });

  it('every colour variable a stylesheet uses is in both palettes', () => {
    const root = `${import.meta.dirname}/..`;
    const sheets = (readdirSync(root, { recursive: true }) as string[]).filter((f) => f.endsWith('.css') && !f.startsWith('node_modules') && !f.includes('/node_modules/') && !f.startsWith('dist'));
    const texts = sheets.map((f) => readFileSync(`${root}/${f}`, 'utf8'));
    // layout variables (sizes) are declared in the sheets themselves
    const local = new Set(texts.flatMap((t) => [...t.matchAll(/(--[\w-]+)\s*:/g)].map((m) => m[1]!)));
    const used = new Set(texts.flatMap((t) => [...t.matchAll(/var\((--[\w-]+)/g)].map((m) => m[1]!)));
    const missing = [...used].filter((v) => !(v in p.light && v in p.dark) && !(local.has(v) && !(v in p.light) && !(v in p.dark)));
    expect(sheets.length).toBeGreaterThan(10);
    expect(missing).toEqual([]);
  });

  it.each(['light', 'dark'] as const)('%s: every text pair of the palette reaches 4.5:1', (theme) => {
    const v = p[theme];
    const short = CONTRAST_PAIRS.flatMap(({ what, fg, bg, base }) => {
      for (const name of [fg, bg, ...(base ? [base] : [])]) if (!v[name]) return [`${what}: ${name} is missing`];
      const ratio = contrastRatio(v[fg]!, v[bg]!, base ? v[base]! : v['--card']!);
      return ratio >= 4.5 ? [] : [`${what}: ${v[fg]} on ${v[bg]} is ${ratio.toFixed(2)}:1`];
    });
    expect(short).toEqual([]);
  });

  it.each(['light', 'dark'] as const)('%s: a chip’s label reads on its body-tinted background (on and off)', (theme) => {
    const v = p[theme];
    for (const planet of PLANETS) {
      // the layer panel's planet chip: its colour at 20 % over the panel when on
      expect(contrastRatio(v['--fg']!, `${PLANET_COLORS[planet]}33`, v['--card']!), planet).toBeGreaterThanOrEqual(4.5);
    }
  });

  it.each(['light', 'dark'] as const)('%s chart wheel: text and muted text on its backgrounds reach 4.5:1', (theme) => {
    const w = WHEEL_THEME[theme];
    for (const fg of [w.text, w.muted, w.icon]) for (const bg of [w.outer, w.inner]) expect(contrastRatio(fg, bg)).toBeGreaterThanOrEqual(4.5);
  });

  it.each(['light', 'dark'] as const)('%s: every body’s text colour reads on cards, the page and the wheel', (theme) => {
    const v = p[theme];
    for (const planet of PLANETS) {
      const ink = bodyInkColor(planet, theme);
      for (const bg of [v['--card']!, v['--bg']!, WHEEL_THEME[theme].outer]) expect(contrastRatio(ink, bg), `${planet} on ${bg}`).toBeGreaterThanOrEqual(4.5);
    }
  });
});

describe('the stored choice', () => {
  it.each([
    [null, 'dark'],
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'system'],
    ['"light"', 'light'],
    [' dark ', 'dark'],
    ['{"state":{"theme":"light"}}', 'dark'],
    ['Light', 'dark'],
    ['', 'dark'],
  ] as const)('%j reads as %s', (raw, want) => {
    expect(parseThemePreference(raw)).toBe(want);
  });

  it('System follows the system, a choice overrides it', () => {
    expect(resolveTheme('system', 'light')).toBe('light');
    expect(resolveTheme('system', 'dark')).toBe('dark');
    expect(resolveTheme('dark', 'light')).toBe('dark');
    expect(resolveTheme('light', 'dark')).toBe('light');
  });

  describe('on the page', () => {
    let light = false;
    const changeHandlers: (() => void)[] = [];
    let uninstall = () => {};
    beforeEach(() => {
      localStorage.clear();
      light = false;
      changeHandlers.length = 0;
      globalThis.matchMedia = ((q: string) => ({
        get matches() {
          return q.includes('light') && light;
        },
        addEventListener: (_: string, h: () => void) => changeHandlers.push(h),
        removeEventListener: () => {},
      })) as unknown as typeof matchMedia;
    });
    afterEach(() => uninstall());

    it('is dark until a choice is stored, whatever the system; the unreadable value and the other keys stay', () => {
      localStorage.setItem('heronbrook-ui-theme', 'purple');
      localStorage.setItem('astro-store', '{"state":{},"version":0}');
      light = true;
      uninstall = installTheme();
      expect(themeState()).toEqual({ preference: 'dark', theme: 'dark' });
      expect(document.documentElement.dataset.theme).toBe('dark');
      changeHandlers.forEach((h) => h());
      expect(document.documentElement.dataset.theme).toBe('dark');
      // the unreadable value stays until the user chooses; nothing else is touched
      expect(localStorage.getItem('heronbrook-ui-theme')).toBe('purple');
      expect(localStorage.getItem('astro-store')).toBe('{"state":{},"version":0}');
    });

    it('System follows the system scheme as it changes; a choice overrides it', () => {
      uninstall = installTheme();
      expect(setThemePreference('system')).toBe(true);
      expect(localStorage.getItem('heronbrook-ui-theme')).toBe('system');
      expect(document.documentElement.dataset.theme).toBe('dark');
      light = true;
      changeHandlers.forEach((h) => h());
      expect(document.documentElement.dataset.theme).toBe('light');
      expect(setThemePreference('dark')).toBe(true);
      expect(localStorage.getItem('heronbrook-ui-theme')).toBe('dark');
      expect(document.documentElement.dataset.theme).toBe('dark');
      light = false;
      changeHandlers.forEach((h) => h());
      expect(themeState()).toEqual({ preference: 'dark', theme: 'dark' });
    });

    it('a store that refuses the choice leaves the theme as it was', () => {
      uninstall = installTheme();
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
      try {
        expect(setThemePreference('light')).toBe(false);
      } finally {
        Storage.prototype.setItem = setItem;
      }
      expect(themeState().theme).toBe('dark');
      expect(document.documentElement.dataset.theme).toBe('dark');
    });
  });
});
