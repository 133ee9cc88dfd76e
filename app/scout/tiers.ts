// Population tiers: the smallest city a scout run ranks.
export type PopulationTier = 'all' | 'small' | 'medium' | 'large' | 'major' | 'mega';

export const TIERS: { tier: PopulationTier; min: number; label: string }[] = [
  { tier: 'all', min: 15_000, label: 'All Cities' },
  { tier: 'small', min: 50_000, label: 'Small+' },
  { tier: 'medium', min: 100_000, label: 'Medium+' },
  { tier: 'large', min: 250_000, label: 'Large+' },
  { tier: 'major', min: 500_000, label: 'Major+' },
  { tier: 'mega', min: 1_000_000, label: 'Mega Cities' },
];

export const DEFAULT_TIER: PopulationTier = 'medium';
export const tierMinimum = (t: PopulationTier): number => TIERS.find((x) => x.tier === t)!.min;
