// The loading overlay's bar: captions by percent and the eased movement toward the total.
export function astroCaption(percent: number): string {
  if (percent < 10) return 'Awakening the celestial engine...';
  if (percent < 20) return 'Connecting to planetary ephemeris...';
  if (percent < 35) return 'Tracing planetary positions across time...';
  if (percent < 50) return 'Calculating angular relationships...';
  if (percent < 65) return 'Mapping power zones on Earth...';
  if (percent < 80) return 'Weaving your cosmic blueprint...';
  if (percent < 92) return 'Finalizing celestial alignments...';
  return 'Preparing your map...';
}

/** The line calculation's share of the combined bar (the scout run takes the rest). */
export const astroTotal = (percent: number) => Math.round(percent * 0.6);

/** One display frame's step of the shown value toward the total. */
export function easeToward(shown: number, total: number): number {
  const gap = total - shown;
  if (Math.abs(gap) <= 0.5) return total;
  return gap > 0 ? shown + Math.max(0.5, gap * 0.08) : shown - Math.max(0.5, -gap * 0.15);
}
