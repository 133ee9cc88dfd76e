// Bodies, angles and aspects as the line records name them, with the shared colours and glyphs.

export const PLANETS = [
  'Sun', 'Moon', 'Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn',
  'Uranus', 'Neptune', 'Pluto', 'Chiron', 'NorthNode', 'SouthNode',
] as const;
export type PlanetName = (typeof PLANETS)[number];

export const LINE_TYPES = ['MC', 'IC', 'ASC', 'DSC'] as const;
export type LineTypeName = (typeof LINE_TYPES)[number];

/** Aspects the globe switches (conjunction and opposition coincide with the angle lines). */
export const ASPECT_TYPES = ['trine', 'sextile', 'square', 'quincunx', 'sesquisquare'] as const;
export type AspectName = (typeof ASPECT_TYPES)[number];
export const HARMONIOUS_ASPECTS: readonly string[] = ['trine', 'sextile'];

export const PLANET_COLORS: Record<PlanetName, string> = {
  Sun: '#E8871E',
  Moon: '#F0EDE6',
  Mercury: '#27AE60',
  Venus: '#F4A0B5',
  Mars: '#C0392B',
  Jupiter: '#F4C430',
  Saturn: '#2C1B6E',
  Uranus: '#00CED1',
  Neptune: '#6A9FB5',
  Pluto: '#5C0A0A',
  Chiron: '#A87DC8',
  NorthNode: '#607090',
  SouthNode: '#8B6347',
};

export const PLANET_GLYPHS: Record<PlanetName, string> = {
  Sun: '☉', Moon: '☽', Mercury: '☿', Venus: '♀', Mars: '♂', Jupiter: '♃', Saturn: '♄',
  Uranus: '♅', Neptune: '♆', Pluto: '♇', Chiron: '⚷', NorthNode: '☊', SouthNode: '☋',
};

export const GLYPH_FONT = "'Noto Sans Symbols', 'Noto Sans Symbols 2', 'Segoe UI Symbol', 'Apple Symbols', serif";

export function isPlanet(name: string): name is PlanetName {
  return (PLANETS as readonly string[]).includes(name);
}

export function planetColor(name: string, unknown = '#888888'): string {
  return isPlanet(name) ? PLANET_COLORS[name] : unknown;
}

export function planetGlyph(name: string): string {
  return isPlanet(name) ? PLANET_GLYPHS[name] : '?';
}

/** How a body is named to the user where the records' key differs ("NorthNode" → "North Node"). */
const DISPLAY_NAMES: Partial<Record<PlanetName, string>> = { NorthNode: 'North Node', SouthNode: 'South Node' };

/** The display name of a body ("North Node"), the name itself when it is not one of the thirteen. */
export function planetDisplayName(name: string): string {
  return isPlanet(name) ? (DISPLAY_NAMES[name] ?? name) : name;
}

/** Every fixed star's line: a pale blue-white, apart from the bodies' colours. */
export const STAR_LINE_COLOR = '#B8C4E0';

/** Local space lines replace the colours that vanish on the globe's surface. */
const LOCAL_SPACE_REPLACEMENTS: Partial<Record<PlanetName, string>> = {
  Moon: '#B0A89A',
  Venus: '#E06088',
  Pluto: '#8B1A1A',
};

export function localSpaceColor(name: string): string {
  if (!isPlanet(name)) return '#888888';
  return LOCAL_SPACE_REPLACEMENTS[name] ?? PLANET_COLORS[name];
}

/** The grey of a colour (luma weights 0.299, 0.587, 0.114) with alpha "B3": partner lines in duo mode. */
export function partnerGrey(color: string): string {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})/i.exec(color);
  if (!m) return '#888888B3';
  const [r, g, b] = [m[1]!, m[2]!, m[3]!].map((h) => parseInt(h, 16)) as [number, number, number];
  const y = Math.round(0.299 * r + 0.587 * g + 0.114 * b);
  const hex = y.toString(16).padStart(2, '0');
  return `#${hex}${hex}${hex}B3`;
}

/** The colour with a two-digit alpha; an existing alpha of #rrggbbaa is replaced. */
export function withAlpha(color: string, alpha: number): string {
  const m = /^#([0-9a-f]{6})(?:[0-9a-f]{2})?$/i.exec(color);
  if (!m) return color;
  const a = Math.round(Math.min(1, Math.max(0, alpha)) * 255).toString(16).padStart(2, '0');
  return `#${m[1]}${a}`;
}

/**
 * Where a body's colour is text (glyphs, names, positions), the colours that do not reach 4.5:1
 * on the theme's backgrounds are replaced; lines on the globe keep PLANET_COLORS.
 */
const INK_REPLACEMENTS: Record<'light' | 'dark', Partial<Record<PlanetName, string>>> = {
  light: {
    Sun: '#A3520A',
    Moon: '#6E675C',
    Mercury: '#1E7A45',
    Venus: '#B83A66',
    Jupiter: '#8A6400',
    Uranus: '#00777A',
    Neptune: '#3F6E82',
    Chiron: '#7D4FA3',
    NorthNode: '#55627F',
  },
  dark: {
    Mars: '#E5574A',
    Saturn: '#9A8AE8',
    Pluto: '#D2675F',
    NorthNode: '#8B9AB8',
    SouthNode: '#B38B6E',
  },
};

/** A body's colour as text in the given theme (the line colour where that reads). */
export function bodyInkColor(name: string, theme: 'light' | 'dark', unknown = '#888888'): string {
  if (!isPlanet(name)) return unknown;
  return INK_REPLACEMENTS[theme][name] ?? PLANET_COLORS[name];
}
