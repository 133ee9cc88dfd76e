// The loading overlay's one bar over a line calculation and a scout run: which phase shows,
// the total it moves toward, its caption, and the per-frame easing of the shown value.

export type OverlayPhase = 'astro' | 'scout' | 'complete' | 'idle';

export interface ProgressInputs {
  astroLoading: boolean;
  astroPercent: number;
  scoutPhase: string; // "idle", "complete" or any active phase of a scout run
  scoutPercent: number;
  scoutDetail?: string | undefined;
}

export interface OverlayProgress {
  phase: OverlayPhase;
  total: number;
  caption: string;
}

export const SCOUT_COMPLETE_CAPTION = 'Scout analysis complete!';
export const VIEW_RESULTS_LABEL = 'View Results';
export const MINIMIZE_HINT = 'You can minimize this and explore the globe';
export const OVERLAY_MIN_VISIBLE_MS = 800;
/** How long a finished scout run's completion stays before the card goes away by itself. */
export const COMPLETE_VISIBLE_MS = 6000;

export function astroCaption(percent: number): string {
  if (percent < 10) return 'Drawing your lines...';
  if (percent < 20) return 'Connecting to planetary ephemeris...';
  if (percent < 35) return 'Tracing planetary positions across time...';
  if (percent < 50) return 'Calculating angular relationships...';
  if (percent < 65) return 'Mapping power zones on Earth...';
  if (percent < 80) return 'Weaving your cosmic blueprint...';
  if (percent < 92) return 'Finalizing celestial alignments...';
  return 'Preparing your map...';
}

export function scoutCaption(percent: number, detail?: string): string {
  if (detail) return detail;
  if (percent < 10) return 'Getting the city list ready...';
  if (percent < 25) return 'Scanning cities worldwide...';
  if (percent < 50) return 'Analyzing planetary influences...';
  if (percent < 75) return 'Ranking best locations...';
  if (percent < 90) return 'Finalizing recommendations...';
  return 'Almost there...';
}

export function combineProgress(p: ProgressInputs): OverlayProgress {
  if (p.astroLoading && p.astroPercent < 100)
    return { phase: 'astro', total: Math.round(p.astroPercent * 0.6), caption: astroCaption(p.astroPercent) };
  if (p.scoutPhase !== 'idle' && p.scoutPhase !== 'complete')
    return { phase: 'scout', total: Math.round(60 + p.scoutPercent * 0.4), caption: scoutCaption(p.scoutPercent, p.scoutDetail) };
  if (p.scoutPhase === 'complete') return { phase: 'complete', total: 100, caption: SCOUT_COMPLETE_CAPTION };
  return { phase: 'idle', total: 100, caption: astroCaption(100) };
}

// One display frame: up by max(0.5, gap × 0.08), down by max(0.5, |gap| × 0.15), never past
// the total, and settled once within 0.5 of it.
export function stepShown(shown: number, total: number): number {
  const gap = total - shown;
  if (Math.abs(gap) <= 0.5) return total;
  if (gap > 0) return Math.min(total, shown + Math.max(0.5, gap * 0.08));
  return Math.max(total, shown - Math.max(0.5, -gap * 0.15));
}
