// Which of the chart's lines the globe draws, from the line result and the layer switches.
import type { AspectLine, AstroLinesResult, LocalSpaceLine, ParanLine, PlanetaryLine, StarLines, ZenithPoint } from '../engine/records';
import { HARMONIOUS_ASPECTS, LINE_TYPES, isPlanet, partnerGrey, planetColor } from '../shared/bodies';
import type { LineVisibility, ViewMode } from './visibility';
import { splitAspectType } from '../engine/convert';
import { visibleStars } from './stars';

export interface VisibleLines {
  planetary: PlanetaryLine[];
  aspects: AspectLine[];
  parans: ParanLine[];
  zenith: ZenithPoint[];
  localSpace: LocalSpaceLine[];
  /** duo mode: the partner's planetary lines in grey */
  partner: PlanetaryLine[];
  /** the fixed stars' lines (the star's name as the body), when that layer is on */
  stars?: PlanetaryLine[];
  /** the drawn stars' parans with the bodies that are on */
  starParans?: ParanLine[];
}

export interface VisibleLineInputs {
  result: AstroLinesResult | null;
  visibility: LineVisibility;
  view: ViewMode;
  /** the master switch of the chart's lines */
  showAstroLines?: boolean;
  localSpace?: LocalSpaceLine[] | null;
  partnerLines?: PlanetaryLine[] | null;
  /** the chosen stars' lines and parans at the birth moment */
  starLines?: StarLines | null;
}

const planetOn = (v: LineVisibility, planet: string) => isPlanet(planet) && v.planets[planet];
const angleOn = (v: LineVisibility, angle: string) =>
  (LINE_TYPES as readonly string[]).includes(angle) && v.lineTypes[angle as keyof LineVisibility['lineTypes']];

/** Harmony group and per-aspect switch; aspect names without a switch pass. */
function aspectPasses(v: LineVisibility, aspectType: string): boolean {
  const harmonious = HARMONIOUS_ASPECTS.includes(aspectType);
  if (harmonious ? !v.showHarmoniousAspects : !v.showDisharmoniousAspects) return false;
  return (v.aspectTypes as Record<string, boolean>)[aspectType] !== false;
}

/** The aspect a line is read as on its card and tooltip ("trine" for "trine+"); the aspect chips
 *  filter by this name, so a chip hides exactly the lines shown under its name. */
export function shownAspect(line: { aspectType?: string | undefined }): string {
  return splitAspectType(line.aspectType ?? '').aspectType.toLowerCase();
}

/** An aspect to one angle is the same curve as the supplementary aspect to the opposite angle
 *  (the engine emits only the first): rows in application order. */
export const DERIVED_ASPECT_LINES: readonly { from: [angle: string, aspect: string]; to: [angle: string, aspect: string] }[] = [
  { from: ['MC', 'sextile'], to: ['IC', 'trine'] },
  { from: ['MC', 'trine'], to: ['IC', 'sextile'] },
  { from: ['ASC', 'sextile'], to: ['DSC', 'trine'] },
  { from: ['ASC', 'trine'], to: ['DSC', 'sextile'] },
  { from: ['MC', 'square'], to: ['IC', 'square'] },
  { from: ['ASC', 'square'], to: ['DSC', 'square'] },
];

/** The aspect lines the switches let through. A derived row shows a curve under its other name
 *  only while the source's angle is switched off: a curve hidden by its own aspect chip stays
 *  hidden (shown again under the supplementary name it would look as if the chip did nothing). */
export function visibleAspectLines(all: readonly AspectLine[], v: LineVisibility): AspectLine[] {
  const visible = all.filter(
    (l) => planetOn(v, l.planet) && angleOn(v, l.angle) && (l.isHarmonious ? v.showHarmoniousAspects : v.showDisharmoniousAspects) && aspectPasses(v, shownAspect(l)),
  );
  const derived: AspectLine[] = [];
  for (const { from, to } of DERIVED_ASPECT_LINES) {
    if (angleOn(v, from[0]) || !angleOn(v, to[0]) || !aspectPasses(v, to[1])) continue;
    for (const l of all) {
      if (l.angle === from[0] && shownAspect(l) === from[1] && planetOn(v, l.planet)) derived.push({ ...l, angle: to[0], aspectType: to[1] });
    }
  }
  return [...visible, ...derived];
}

const ANGLE_ORDER: readonly string[] = LINE_TYPES;
/** "MC-ASC": the two angles ordered MC < IC < ASC < DSC. */
export function paranPairKey(angle1: string, angle2: string): string {
  const [a, b] = [angle1, angle2].sort((x, y) => ANGLE_ORDER.indexOf(x) - ANGLE_ORDER.indexOf(y));
  return `${a}-${b}`;
}

export function computeVisibleLines(input: VisibleLineInputs): VisibleLines {
  const { result, visibility: v, view } = input;
  const out: VisibleLines = { planetary: [], aspects: [], parans: [], zenith: [], localSpace: [], partner: [] };
  const localSpace = (input.localSpace ?? []).filter((l) => planetOn(v, l.planet));
  if (view.mode === 'localSpace') {
    out.localSpace = localSpace;
    return out;
  }
  if (v.showLocalSpace) out.localSpace = localSpace;
  if (result && input.showAstroLines !== false) {
    out.planetary = result.planetaryLines.filter((l) => planetOn(v, l.planet) && angleOn(v, l.lineType));
    if (v.showAspects) out.aspects = visibleAspectLines(result.aspectLines, v);
    if (v.showParans) {
      out.parans = result.paranLines.filter(
        (p) => planetOn(v, p.planet1) && planetOn(v, p.planet2) && (v.paranAnglePairs as Record<string, boolean>)[paranPairKey(p.angle1, p.angle2)] === true,
      );
    }
    if (v.showZenithPoints && v.lineTypes.MC) out.zenith = result.zenithPoints.filter((z) => planetOn(v, z.planet));
    if (input.starLines) Object.assign(out, visibleStars(input.starLines, v));
  }
  if (input.partnerLines) out.partner = visiblePartnerLines(input.partnerLines, v);
  return out;
}

/** Duo mode: the partner's planetary lines that the switches let through, in grey. */
export function visiblePartnerLines(lines: readonly PlanetaryLine[], v: LineVisibility): PlanetaryLine[] {
  return lines.filter((l) => planetOn(v, l.planet) && angleOn(v, l.lineType)).map((l) => ({ ...l, color: partnerGrey(planetColor(l.planet)) }));
}

/** The lines with the chart's own switched off (the master switch): local space and the partner stay. */
export const withoutChartLines = (v: VisibleLines): VisibleLines => ({ ...v, planetary: [], aspects: [], parans: [], zenith: [], ...(v.stars ? { stars: [], starParans: [] } : {}) });

/** The lines a place or zone analysis reads: the chart's own, without local space or the partner. */
export const chartLinesOnly = (v: VisibleLines): VisibleLines => ({ ...v, localSpace: [], partner: [] });

/** The globe's lines in duo mode: the partner's beside the chart's, except in the local space view
 *  (which shows local space lines only). */
export const withPartnerLines = (v: VisibleLines, partner: PlanetaryLine[], view: ViewMode): VisibleLines =>
  view.mode === 'localSpace' || partner.length === 0 ? v : { ...v, partner };
