// Influence of a line on a place: score and level from the distances to the line and to the
// planet's zenith point, shared by the cities along a line and the place analysis.

export type InfluenceLevel = 'zenith' | 'gold' | 'strong' | 'moderate' | 'weak';

export interface LevelInfo {
  /** label on a city row of a line card */
  label: string;
  /** label in the place analysis */
  analysisLabel: string;
  color: string;
}

export const INFLUENCE_LEVELS: Record<InfluenceLevel, LevelInfo> = {
  zenith: { label: 'Zenith', analysisLabel: 'Zenith', color: '#E11D48' },
  gold: { label: 'Gold', analysisLabel: 'Power Zone', color: '#FFD700' },
  strong: { label: 'Strong', analysisLabel: 'Strong', color: '#22C55E' },
  moderate: { label: 'Moderate', analysisLabel: 'Moderate', color: '#3B82F6' },
  weak: { label: 'Weak', analysisLabel: 'Weak', color: '#94A3B8' },
};

export const levelInfo = (level: string): LevelInfo | undefined =>
  Object.hasOwn(INFLUENCE_LEVELS, level) ? INFLUENCE_LEVELS[level as InfluenceLevel] : undefined;

/** Beyond this distance from a line a place is not touched by it. */
export const MAX_INFLUENCE_KM = 500;
export const ZENITH_RADIUS_KM = 200;
export const GOLD_RADIUS_KM = 200;
export const STRONG_RADIUS_KM = 350;

/** Whole numbers, halves upward; a score a hair under a half by floating-point noise still goes up. */
export const roundHalfUp = (x: number): number => Math.round(x + 1e-9);

export interface Influence {
  /** unrounded, 0 to 100 */
  score: number;
  level: InfluenceLevel;
}

/**
 * Score and level of a place lineKm from a line (and zenithKm from the planet's zenith point,
 * when there is one); null beyond 500 km. Within 200 km of the zenith: 100 down to 90; within
 * 200 km of the line: 90 down to 70; then 70 down to 0 at 500 km.
 */
export function influenceAt(lineKm: number, zenithKm?: number | null): Influence | null {
  if (!(lineKm <= MAX_INFLUENCE_KM)) return null;
  if (zenithKm != null && zenithKm <= ZENITH_RADIUS_KM) return { score: 100 - (zenithKm / ZENITH_RADIUS_KM) * 10, level: 'zenith' };
  if (lineKm <= GOLD_RADIUS_KM) return { score: 90 - (lineKm / GOLD_RADIUS_KM) * 20, level: 'gold' };
  return {
    score: 70 * (1 - (lineKm - GOLD_RADIUS_KM) / (MAX_INFLUENCE_KM - GOLD_RADIUS_KM)),
    level: lineKm <= STRONG_RADIUS_KM ? 'strong' : 'moderate',
  };
}
