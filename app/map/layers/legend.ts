// The globe's legend, built from what is drawn: the bodies whose lines, crossings or markers are
// on the globe now (in the colours the paths carry), the angle line styles drawn, and the style
// of each further layer (aspects, parans, local space, the partner's lines, transits, time
// bands) while it draws something. Styles come from the path builder's tables, never a copy.
import { isPlanet, planetColor, planetDisplayName, planetGlyph, PLANETS, LINE_TYPES } from '../../shared/bodies';
import { ANGLE_STYLES, ASPECT_STYLE, LOCAL_SPACE_DASH, PARAN_FIRST_STYLE, TRANSIT_OPACITY, type Dash, type GlobePath } from './paths';
import { BAND_OPACITY } from './uncertaintyBands';

export interface LegendBody {
  planet: string;
  /** the display name ("North Node") */
  name: string;
  glyph: string;
  /** the colour its paths are drawn in */
  color: string;
}

export type LegendSample =
  /** a line in the text colour, or in `color` where the layer has one colour of its own */
  | { kind: 'line'; width: number; dash: Dash; opacity: number; color?: string }
  /** a paran: its two-coloured crossing dot and its latitude's dash */
  | { kind: 'paran'; width: number; dash: Dash }
  | { kind: 'band'; opacity: number };

export interface LegendStyle {
  key: string;
  label: string;
  sample: LegendSample;
}

export interface Legend {
  bodies: LegendBody[];
  /** the angle lines drawn, MC, IC, ASC, DSC in that order */
  lines: LegendStyle[];
  /** the further layers drawn */
  layers: LegendStyle[];
}

export interface LegendInputs {
  /** the globe's paths as built (before a highlight fades them) */
  paths: readonly GlobePath[];
  /** the paran crossings shown as markers */
  paranMarkers?: readonly { planet1: string; planet2: string }[];
  /** how many time-band polygons are drawn */
  bandCount?: number;
}

export const LINE_LABELS: Record<string, string> = { MC: 'MC', IC: 'IC', ASC: 'ASC', DSC: 'DSC' };

/** The partner's lines of duo mode are the chart's planetary paths under their own id prefix. */
const isPartner = (p: GlobePath) => p.id.startsWith('partner-');

/** Which paths give a body its legend colour, best first: its lines, then aspects, then local space. */
const BODY_SOURCES: readonly GlobePath['type'][] = ['planetary', 'aspect', 'localSpace'];

export function buildLegend({ paths, paranMarkers = [], bandCount = 0 }: LegendInputs): Legend {
  const chart = paths.filter((p) => !p.isTransit && !isPartner(p));

  const colors = new Map<string, string>();
  for (const type of BODY_SOURCES) {
    for (const p of chart) if (p.type === type && p.planet && !colors.has(p.planet)) colors.set(p.planet, p.color);
  }
  const paranBodies = [...paranMarkers, ...chart.filter((p) => p.type === 'paran' && p.planet1 && p.planet2).map((p) => ({ planet1: p.planet1!, planet2: p.planet2! }))];
  for (const m of paranBodies) for (const b of [m.planet1, m.planet2]) if (!colors.has(b)) colors.set(b, planetColor(b));

  const rank = (b: string) => (isPlanet(b) ? PLANETS.indexOf(b) : PLANETS.length);
  const bodies = [...colors.keys()]
    .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b))
    .map((planet): LegendBody => ({ planet, name: planetDisplayName(planet), glyph: planetGlyph(planet), color: colors.get(planet)! }));

  const drawnAngles = new Set(chart.filter((p) => p.type === 'planetary' && p.lineType).map((p) => p.lineType!));
  const lines = LINE_TYPES.filter((t) => drawnAngles.has(t)).map(
    (t): LegendStyle => ({ key: t, label: LINE_LABELS[t]!, sample: { kind: 'line', width: ANGLE_STYLES[t]!.width, dash: ANGLE_STYLES[t]!.dash, opacity: 1 } }),
  );

  const layers: LegendStyle[] = [];
  if (chart.some((p) => p.type === 'aspect')) {
    layers.push({ key: 'aspect', label: 'Aspect lines', sample: { kind: 'line', width: ASPECT_STYLE.width, dash: ASPECT_STYLE.dash, opacity: 1 } });
  }
  if (paranBodies.length > 0) {
    layers.push({ key: 'paran', label: 'Parans', sample: { kind: 'paran', width: PARAN_FIRST_STYLE.width, dash: PARAN_FIRST_STYLE.dash } });
  }
  if (chart.some((p) => p.type === 'localSpace')) {
    layers.push({ key: 'localSpace', label: 'Local space lines', sample: { kind: 'line', width: ANGLE_STYLES.MC!.width, dash: LOCAL_SPACE_DASH, opacity: 1 } });
  }
  const partner = paths.find(isPartner);
  if (partner) {
    layers.push({ key: 'partner', label: 'Partner’s lines', sample: { kind: 'line', width: ANGLE_STYLES.MC!.width, dash: null, opacity: 1, color: partner.color } });
  }
  if (paths.some((p) => p.isTransit)) {
    layers.push({ key: 'transit', label: 'Transit lines', sample: { kind: 'line', width: ANGLE_STYLES.MC!.width, dash: null, opacity: TRANSIT_OPACITY.line } });
  }
  if (bandCount > 0) layers.push({ key: 'band', label: 'Time bands', sample: { kind: 'band', opacity: BAND_OPACITY } });

  return { bodies, lines, layers };
}

export const isEmptyLegend = (l: Legend) => l.bodies.length === 0 && l.lines.length === 0 && l.layers.length === 0;
