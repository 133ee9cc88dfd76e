// The names of a line's technique where a line is shown (its card's badge, its tooltip's
// prefix): the engine's technique names of the lines through time. The birth's own lines
// ("natal", or none) have none.
const LINE_TECHNIQUE_NAMES: Record<string, { badge: string; short: string }> = {
  progressed: { badge: 'Progressed', short: 'P' },
  directed: { badge: 'Solar arc', short: 'SA' },
  'transits-on-natal': { badge: 'Transit on natal', short: 'TN' },
  'solar-return': { badge: 'Solar return', short: 'SR' },
  'lunar-return': { badge: 'Lunar return', short: 'LR' },
};

export const lineTechniqueName = (technique: string | undefined): { badge: string; short: string } | null =>
  (technique && LINE_TECHNIQUE_NAMES[technique]) || null;

/** The place timeline's techniques in row order, with what its rows and headings call them. */
export const TIMELINE_TECHNIQUES: readonly { technique: string; label: string; heading: string }[] = [
  { technique: 'transits-on-natal', label: 'Transit', heading: 'Transits' },
  { technique: 'progressed', label: 'Progressed', heading: 'Progressions' },
  { technique: 'directed', label: 'Solar arc', heading: 'Solar arcs' },
];
export const timelineTechniqueHeading = (t: string): string => TIMELINE_TECHNIQUES.find((x) => x.technique === t)?.heading ?? t;
export const timelineTechniqueLabel = (t: string): string => TIMELINE_TECHNIQUES.find((x) => x.technique === t)?.label ?? t;
