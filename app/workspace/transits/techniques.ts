// The scrubber's techniques: which lines the moment draws. "Sky now" is the sky's own lines at
// the moment; the others are the birth map at that moment (transits drawn with the birth's
// Earth orientation, progressions, solar arcs, the combined view) or the return map of the
// moment's year or month. Pure: names, labels and the engine request of a moment.

export type TimeTechnique = 'sky' | 'transits-on-natal' | 'progressed' | 'directed' | 'combined' | 'solar-return' | 'lunar-return';

export const TIME_TECHNIQUES: readonly { technique: TimeTechnique; label: string }[] = [
  { technique: 'sky', label: 'Sky now' },
  { technique: 'transits-on-natal', label: 'Transits on my map' },
  { technique: 'progressed', label: 'Progressions' },
  { technique: 'directed', label: 'Solar arcs' },
  { technique: 'combined', label: 'Combined' },
  { technique: 'solar-return', label: 'Solar Return' },
  { technique: 'lunar-return', label: 'Lunar Return' },
];

export const DEFAULT_TECHNIQUE: TimeTechnique = 'sky';

export const techniqueLabel = (t: TimeTechnique): string => TIME_TECHNIQUES.find((x) => x.technique === t)?.label ?? t;

/** Whether the technique needs the birth (all but the sky's own lines). */
export const needsBirth = (t: TimeTechnique): boolean => t !== 'sky';

/** What the engine is asked for a moment: the technique's target instant, or the return's year and month. */
export interface TechniqueQuery {
  technique: TimeTechnique;
  /** UTC Julian date of the moment */
  jd: number;
  /** the moment's local year and month (1–12): which return */
  year: number;
  month: number;
  /** longitude step (degrees) of the horizon curves */
  step: number;
}

export function techniqueQuery(technique: TimeTechnique, moment: Date, step: number): TechniqueQuery {
  const isReturn = technique === 'solar-return' || technique === 'lunar-return';
  const month = technique === 'lunar-return' ? moment.getMonth() + 1 : 1;
  return {
    technique,
    // a return depends only on its year (and month): every moment of it asks the same
    jd: isReturn ? 0 : moment.getTime() / 86_400_000 + 2_440_587.5,
    year: moment.getFullYear(),
    month,
    step,
  };
}

/** Whether two queries ask the engine the same thing. */
export const sameQuery = (a: TechniqueQuery, b: TechniqueQuery): boolean =>
  a.technique === b.technique && a.jd === b.jd && a.year === b.year && a.month === b.month && a.step === b.step;

/** The technique the scrubber shows for a timeline interval's technique. */
export function scrubberTechniqueOf(lineTechnique: string): TimeTechnique {
  switch (lineTechnique) {
    case 'progressed':
      return 'progressed';
    case 'directed':
      return 'directed';
    default:
      return 'transits-on-natal';
  }
}

const instantText = (jd: number): string =>
  new Date((jd - 2_440_587.5) * 86_400_000).toLocaleString('en-US', { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });

/** What the caption says of a technique's own instant (the return found, the progressed day). */
export function techniqueNote(technique: TimeTechnique, julianDate: number): string | null {
  if (!Number.isFinite(julianDate)) return null;
  switch (technique) {
    case 'solar-return':
    case 'lunar-return':
      return `return at ${instantText(julianDate)}`;
    case 'progressed':
      return `progressed to ${instantText(julianDate)}`;
    default:
      return null;
  }
}
