// The fixed stars' layer: its stored settings, which star lines and star parans the switches let
// through, where each star line's name label sits, and the star parans near a latitude.
import type { ParanLine, PlanetaryLine, StarLines } from '../engine/records';
import { isPlanet, LINE_TYPES, STAR_LINE_COLOR, type LineTypeName, type PlanetName } from '../shared/bodies';

/** The layer's stored fields (kept with the layer switches). */
export interface StarLayerSettings {
  /** the fixed stars' layer on or off */
  showStars: boolean;
  /** the chosen stars by catalogue name */
  stars: string[];
  /** stars fainter than this visual magnitude are neither listed nor drawn */
  starMaxMagnitude: number;
}

/** The catalogue's faintest star is 4.66: the default limit lets every star through. */
export const STAR_MAGNITUDE_RANGE = { min: -1.5, max: 5, step: 0.5 } as const;
const MAX_STORED_STARS = 200;
const MAX_NAME_LENGTH = 64;

export const DEFAULT_STAR_LAYER: StarLayerSettings = {
  showStars: false,
  // the four royal stars and Spica
  stars: ['Aldebaran', 'Regulus', 'Antares', 'Fomalhaut', 'Spica'],
  starMaxMagnitude: STAR_MAGNITUDE_RANGE.max,
};

export const isStarLayerField = (field: string): field is keyof StarLayerSettings => Object.prototype.hasOwnProperty.call(DEFAULT_STAR_LAYER, field);

/** A stored value of one of the layer's fields, or undefined when it is not of the field's kind
 *  (the default then stands). Names are kept once each, short texts only; the limit is clamped. */
export function mergeStarField(field: keyof StarLayerSettings, stored: unknown): StarLayerSettings[typeof field] | undefined {
  switch (field) {
    case 'showStars':
      return typeof stored === 'boolean' ? stored : undefined;
    case 'stars':
      if (!Array.isArray(stored)) return undefined;
      return [...new Set(stored.filter((n): n is string => typeof n === 'string' && n.trim() !== '' && n.length <= MAX_NAME_LENGTH))].slice(0, MAX_STORED_STARS);
    case 'starMaxMagnitude':
      if (typeof stored !== 'number' || !Number.isFinite(stored)) return undefined;
      return Math.min(STAR_MAGNITUDE_RANGE.max, Math.max(STAR_MAGNITUDE_RANGE.min, stored));
  }
}

export const toggleStar = <V extends StarLayerSettings>(v: V, name: string): V => ({
  ...v,
  stars: v.stars.includes(name) ? v.stars.filter((n) => n !== name) : [...v.stars, name],
});

/** The switches the star layer reads besides its own. */
export interface StarSwitches extends StarLayerSettings {
  planets: Record<PlanetName, boolean>;
  lineTypes: Record<LineTypeName, boolean>;
}

export interface VisibleStars {
  /** star lines in the star colour, the star's name in `planet` */
  stars: PlanetaryLine[];
  /** parans of a drawn star with a body that is switched on */
  starParans: ParanLine[];
}

export const NO_STARS: VisibleStars = { stars: [], starParans: [] };

/** The stars that are drawn: chosen, bright enough, the layer on; by name. */
export function drawnStarNames(result: StarLines | null | undefined, v: StarSwitches): Set<string> {
  if (!result || !v.showStars) return new Set();
  const chosen = new Set(v.stars);
  return new Set(result.stars.filter((s) => chosen.has(s.name) && s.magnitude <= v.starMaxMagnitude).map((s) => s.name));
}

export function visibleStars(result: StarLines | null | undefined, v: StarSwitches): VisibleStars {
  const drawn = drawnStarNames(result, v);
  if (!result || drawn.size === 0) return NO_STARS;
  const angleOn = (a: string) => (LINE_TYPES as readonly string[]).includes(a) && v.lineTypes[a as LineTypeName];
  const bodyOn = (b: string) => isPlanet(b) && v.planets[b];
  return {
    stars: result.starLines.filter((l) => drawn.has(l.planet) && angleOn(l.lineType)).map((l) => ({ ...l, color: STAR_LINE_COLOR })),
    starParans: result.starParans.filter((p) => (drawn.has(p.planet1) && bodyOn(p.planet2)) || (drawn.has(p.planet2) && bodyOn(p.planet1))),
  };
}

export interface StarLabel {
  key: string;
  star: string;
  lineType: string;
  /** "Regulus MC" */
  text: string;
  color: string;
  lat: number;
  lng: number;
}

// Each angle's label at its own latitude, so one star's four labels do not stack where its lines meet.
const LABEL_LATITUDE: Record<string, number> = { MC: 24, IC: -24, ASC: 42, DSC: -42 };

/** One label per star line: the line's point nearest its angle's label latitude. */
export function starLabels(lines: readonly PlanetaryLine[]): StarLabel[] {
  const out: StarLabel[] = [];
  for (const l of lines) {
    const target = LABEL_LATITUDE[l.lineType] ?? 0;
    let best: [number, number] | null = null;
    for (const p of l.points) {
      if (!Number.isFinite(p[0]) || !Number.isFinite(p[1])) continue;
      if (!best || Math.abs(p[0] - target) < Math.abs(best[0] - target)) best = p;
    }
    if (!best) continue;
    out.push({ key: `star-label-${l.planet}-${l.lineType}`, star: l.planet, lineType: l.lineType, text: `${l.planet} ${l.lineType}`, color: l.color, lat: best[0], lng: best[1] });
  }
  return out;
}

export interface NearStarParan extends ParanLine {
  /** degrees of latitude between the paran and the place */
  offsetDeg: number;
}

/** The star parans whose latitude lies within `withinDeg` of a place's, nearest first. */
export function starParansNear(parans: readonly ParanLine[], latitude: number, withinDeg = 1): NearStarParan[] {
  if (!Number.isFinite(latitude)) return [];
  return parans
    .filter((p) => Number.isFinite(p.latitude) && Math.abs(p.latitude - latitude) <= withinDeg)
    .map((p) => ({ ...p, offsetDeg: Math.abs(p.latitude - latitude) }))
    .sort((a, b) => a.offsetDeg - b.offsetDeg);
}
