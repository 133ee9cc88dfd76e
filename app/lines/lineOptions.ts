// How the chart's angle lines are drawn, under the engine's own parameter names: the body's
// real position ("mundo") or its zodiacal point, the Moon's horizon lines seen from the
// surface, and the horizon lines on the apparent horizon (refraction, the upper limb). The
// studio keeps them with the layer switches and sends them with every line request.

export type LinesOf = 'mundo' | 'zodiacal';
export const LINES_OF: readonly LinesOf[] = ['mundo', 'zodiacal'];

export interface LineOptionSettings {
  lines_of: LinesOf;
  moon_parallax: boolean;
  refraction: boolean;
}

/** The studio's and the engine's defaults: in mundo, the Moon topocentric, the geometric horizon. */
export const DEFAULT_LINE_OPTIONS: LineOptionSettings = { lines_of: 'mundo', moon_parallax: true, refraction: false };
/** Astrocartography's classical lines: in mundo, geocentric, on the geometric horizon. */
export const CLASSICAL_LINE_OPTIONS: LineOptionSettings = { lines_of: 'mundo', moon_parallax: false, refraction: false };

export const isLinesOf = (v: unknown): v is LinesOf => v === 'mundo' || v === 'zodiacal';

/** The three options out of any record holding them (the layer switches); a missing or
 *  malformed value reads as its default. */
export function lineOptionsOf(v: Partial<Record<keyof LineOptionSettings, unknown>> | null | undefined): LineOptionSettings {
  return {
    lines_of: isLinesOf(v?.lines_of) ? v.lines_of : DEFAULT_LINE_OPTIONS.lines_of,
    moon_parallax: typeof v?.moon_parallax === 'boolean' ? v.moon_parallax : DEFAULT_LINE_OPTIONS.moon_parallax,
    refraction: typeof v?.refraction === 'boolean' ? v.refraction : DEFAULT_LINE_OPTIONS.refraction,
  };
}

export const sameLineOptions = (a: LineOptionSettings, b: LineOptionSettings): boolean =>
  a.lines_of === b.lines_of && a.moon_parallax === b.moon_parallax && a.refraction === b.refraction;

/** The classical set draws with the engine's plain operations (with their progress reports). */
export const isClassical = (o: LineOptionSettings): boolean => sameLineOptions(o, CLASSICAL_LINE_OPTIONS);

/** The options as the engine's `…_with_options` operations take them, in their order. */
export const lineOptionArgs = (o: LineOptionSettings): [linesOf: string, moonParallax: boolean, refraction: boolean] => [
  o.lines_of,
  o.moon_parallax,
  o.refraction,
];
