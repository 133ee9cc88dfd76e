// The layer switches of the globe, persisted under "astro-store" as { state: { visibility }, version: 0 },
// and the view mode (standard, relocated, local space).
import { ASPECT_TYPES, LINE_TYPES, PLANETS, type AspectName, type LineTypeName, type PlanetName } from '../shared/bodies';
import { DEFAULT_LINE_OPTIONS, isLinesOf, type LineOptionSettings, type LinesOf } from './lineOptions';
import { readStoredState, writeStoredText } from '../storage/recovery';
import { DEFAULT_STAR_LAYER, isStarLayerField, mergeStarField, type StarLayerSettings } from './stars';

export const PARAN_ANGLE_PAIRS = ['MC-ASC', 'MC-DSC', 'IC-ASC', 'IC-DSC', 'MC-IC', 'ASC-DSC'] as const;
export type ParanAnglePair = (typeof PARAN_ANGLE_PAIRS)[number];

/** The line options (lines_of, moon_parallax, refraction) are kept with the switches. */
export interface LineVisibility extends LineOptionSettings, StarLayerSettings {
  planets: Record<PlanetName, boolean>;
  lineTypes: Record<LineTypeName, boolean>;
  showAspects: boolean;
  showHarmoniousAspects: boolean;
  showDisharmoniousAspects: boolean;
  aspectTypes: Record<AspectName, boolean>;
  showParans: boolean;
  paranAnglePairs: Record<ParanAnglePair, boolean>;
  /** every visible paran's latitude circle at once (faint), besides the markers */
  showParanLatitudes: boolean;
  showZenithPoints: boolean;
  showLocalSpace: boolean;
  showLineLabels: boolean;
  showNakshatras: boolean;
  /** the birth-time uncertainty bands of the angular lines (when the birth time has one) */
  showUncertaintyBands: boolean;
  /** the globe's legend folded to its heading */
  legendCollapsed: boolean;
}

const allOn = <K extends string>(keys: readonly K[]): Record<K, boolean> =>
  Object.fromEntries(keys.map((k) => [k, true])) as Record<K, boolean>;

export function defaultVisibility(): LineVisibility {
  return {
    planets: allOn(PLANETS),
    lineTypes: allOn(LINE_TYPES),
    showAspects: false,
    showHarmoniousAspects: true,
    showDisharmoniousAspects: true,
    aspectTypes: allOn(ASPECT_TYPES),
    showParans: false,
    paranAnglePairs: allOn(PARAN_ANGLE_PAIRS),
    showParanLatitudes: false,
    showZenithPoints: true,
    showLocalSpace: false,
    showLineLabels: false,
    showNakshatras: false,
    showUncertaintyBands: true,
    legendCollapsed: false,
    ...DEFAULT_LINE_OPTIONS,
    ...DEFAULT_STAR_LAYER,
  };
}

export const ASTRO_STORE_KEY = 'astro-store';

type Switches = Record<string, boolean>;
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Stored fields that are not null override the defaults; switch maps merge key by key, so
 *  bodies or pairs added later keep their defaults. Values of the wrong type are ignored. */
export function mergeVisibility(stored: unknown): LineVisibility {
  const v = defaultVisibility();
  if (!isObject(stored)) return v;
  const out = v as unknown as Record<string, unknown>;
  for (const [field, def] of Object.entries(v)) {
    const s = stored[field];
    if (s === null || s === undefined) continue;
    if (isStarLayerField(field)) {
      const m = mergeStarField(field, s);
      if (m !== undefined) out[field] = m;
    } else if (typeof def === 'boolean') {
      if (typeof s === 'boolean') out[field] = s;
    } else if (field === 'lines_of') {
      if (isLinesOf(s)) out[field] = s;
    } else if (isObject(s)) {
      const merged: Switches = { ...(def as Switches) };
      for (const key of Object.keys(merged)) if (typeof s[key] === 'boolean') merged[key] = s[key] as boolean;
      out[field] = merged;
    }
  }
  return v;
}

export function loadVisibility(storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage): LineVisibility {
  try {
    return storage ? mergeVisibility(readStoredState(ASTRO_STORE_KEY, storage)?.visibility) : defaultVisibility();
  } catch {
    return defaultVisibility();
  }
}

export function saveVisibility(visibility: LineVisibility, storage: Pick<Storage, 'setItem'> | undefined = globalThis.localStorage): void {
  // A full or unavailable store keeps the switches for this session only.
  if (storage) writeStoredText(ASTRO_STORE_KEY, JSON.stringify({ state: { visibility }, version: 0 }), storage);
}

// Named actions on the switches.
export const togglePlanet = (v: LineVisibility, planet: PlanetName): LineVisibility => ({
  ...v,
  planets: { ...v.planets, [planet]: !v.planets[planet] },
});
export const setAllPlanets = (v: LineVisibility, on: boolean): LineVisibility => ({
  ...v,
  planets: Object.fromEntries(PLANETS.map((p) => [p, on])) as Record<PlanetName, boolean>,
});
export const toggleLineType = (v: LineVisibility, lineType: LineTypeName): LineVisibility => ({
  ...v,
  lineTypes: { ...v.lineTypes, [lineType]: !v.lineTypes[lineType] },
});
export const toggleAspectType = (v: LineVisibility, aspect: AspectName): LineVisibility => ({
  ...v,
  aspectTypes: { ...v.aspectTypes, [aspect]: !v.aspectTypes[aspect] },
});
export const toggleParanPair = (v: LineVisibility, pair: ParanAnglePair): LineVisibility => ({
  ...v,
  paranAnglePairs: { ...v.paranAnglePairs, [pair]: !v.paranAnglePairs[pair] },
});
type FlagField = {
  [K in keyof LineVisibility]: LineVisibility[K] extends boolean ? K : never;
}[keyof LineVisibility];
export const toggleFlag = (v: LineVisibility, field: FlagField): LineVisibility => ({ ...v, [field]: !v[field] });
export const setLinesOf = (v: LineVisibility, linesOf: LinesOf): LineVisibility => ({ ...v, lines_of: linesOf });

export interface NamedPlace {
  lat: number;
  lng: number;
  name: string;
}

export interface ViewMode {
  mode: 'standard' | 'relocated' | 'localSpace';
  relocationTarget: NamedPlace | null;
  localSpaceOrigin: NamedPlace | null;
}

export const STANDARD_VIEW: ViewMode = { mode: 'standard', relocationTarget: null, localSpaceOrigin: null };

export const relocateTo = (view: ViewMode, target: NamedPlace): ViewMode => ({ ...view, mode: 'relocated', relocationTarget: target });
export const setLocalSpaceOrigin = (view: ViewMode, origin: NamedPlace): ViewMode => ({
  ...view,
  mode: 'localSpace',
  localSpaceOrigin: origin,
});
/** Back to the natal view: clears both places and switches the local space layer off. */
export const returnToStandard = (v: LineVisibility): { view: ViewMode; visibility: LineVisibility } => ({
  view: STANDARD_VIEW,
  visibility: { ...v, showLocalSpace: false },
});
