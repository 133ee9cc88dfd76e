// The sentence that says how an angle line was drawn, from the line record's own lines_of and
// horizon (what the engine drew, not what the settings ask for now): the card, the export and
// the report all state it in these words.
import type { LineOptionSettings } from '../lines/lineOptions';

export const ZODIACAL_TEXT = 'Zodiacal line (ecliptic latitude 0)';
export const MUNDO_TEXT = 'In mundo line (the body’s own position)';
export const TOPOCENTRIC_MOON_TEXT = 'Topocentric Moon';
export const GEOCENTRIC_MOON_TEXT = 'Geocentric Moon';
export const GEOMETRIC_HORIZON_TEXT = 'Geometric horizon';
export const APPARENT_HORIZON_TEXT = 'Apparent horizon (refraction −34′)';
export const APPARENT_LIMB_TEXT = 'Apparent horizon (refraction −34′, upper limb)';

export interface DrawnLine {
  planet?: string | undefined;
  lineType?: string | undefined;
  linesOf?: string | undefined;
  horizon?: string | undefined;
}

const isHorizonLine = (lineType: string | undefined) => lineType === 'ASC' || lineType === 'DSC';
const hasDisc = (planet: string | undefined) => planet === 'Sun' || planet === 'Moon';

/** The parts of the method: the position used, then for ASC and DSC the horizon (the Moon's
 *  parallax and the refraction). A record without the fields was drawn the classical way. */
export function lineMethodParts(l: DrawnLine): string[] {
  const parts = [l.linesOf === 'zodiacal' ? ZODIACAL_TEXT : MUNDO_TEXT];
  if (!isHorizonLine(l.lineType)) return parts;
  const horizon = l.horizon ?? 'geometric';
  const topocentric = horizon === 'topocentric' || horizon === 'apparent-topocentric';
  const apparent = horizon === 'apparent' || horizon === 'apparent-topocentric';
  if (l.planet === 'Moon') parts.push(topocentric ? TOPOCENTRIC_MOON_TEXT : GEOCENTRIC_MOON_TEXT);
  parts.push(apparent ? (hasDisc(l.planet) ? APPARENT_LIMB_TEXT : APPARENT_HORIZON_TEXT) : GEOMETRIC_HORIZON_TEXT);
  return parts;
}

/** The method as the line card says it: "Zodiacal line (ecliptic latitude 0) · Topocentric Moon · …". */
export const lineMethodText = (l: DrawnLine): string => lineMethodParts(l).join(' · ');

const LINES_OF_SUMMARY = { mundo: 'In mundo lines (the bodies’ own positions)', zodiacal: 'Zodiacal lines (ecliptic latitude 0)' } as const;
const MOON_SUMMARY = { true: 'the Moon topocentric', false: 'the Moon geocentric' } as const;
const HORIZON_SUMMARY = {
  true: 'rising and setting on the apparent horizon (refraction −34′, upper limb of the Sun and Moon)',
  false: 'rising and setting on the geometric horizon',
} as const;

/** The report's method line for the options a map was drawn with. */
export function lineOptionsSummary(o: Partial<LineOptionSettings>): string {
  const parts: string[] = [LINES_OF_SUMMARY[o.lines_of ?? 'mundo']];
  if (o.moon_parallax !== undefined) parts.push(MOON_SUMMARY[`${o.moon_parallax}`]);
  if (o.refraction !== undefined) parts.push(HORIZON_SUMMARY[`${o.refraction}`]);
  return parts.join('; ');
}

/** The options as the lines themselves show them: the Moon's parallax only where a Moon
 *  horizon line is among them, the refraction only where any horizon line is. */
export function lineOptionsOfLines(lines: readonly DrawnLine[]): Partial<LineOptionSettings> {
  const out: Partial<LineOptionSettings> = { lines_of: lines.some((l) => l.linesOf === 'zodiacal') ? 'zodiacal' : 'mundo' };
  const horizons = lines.filter((l) => isHorizonLine(l.lineType));
  if (horizons.length) out.refraction = horizons.some((l) => l.horizon?.startsWith('apparent') === true);
  const moon = horizons.filter((l) => l.planet === 'Moon');
  if (moon.length) out.moon_parallax = moon.some((l) => l.horizon === 'topocentric' || l.horizon === 'apparent-topocentric');
  return out;
}
