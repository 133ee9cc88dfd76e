// The ayanamsa systems the engine knows (its names, the labels shown, the value at J2000 in
// degrees), one list for the chart settings and the lunar-mansion overlay.
export const AYANAMSA_SYSTEMS = [
  { key: 'lahiri', label: 'Lahiri (Chitrapaksha)', base: 23.85309 },
  { key: 'fagan_bradley', label: 'Fagan-Bradley', base: 24.74 },
  { key: 'raman', label: 'Raman', base: 22.351 },
  { key: 'krishnamurti', label: 'Krishnamurti (KP)', base: 23.7693 },
  { key: 'yukteswar', label: 'Yukteswar', base: 22.459 },
] as const;
export type AyanamsaSystem = (typeof AYANAMSA_SYSTEMS)[number]['key'];

/** Older or alternative names the engine accepts for the same systems. */
const ALIASES: Record<string, AyanamsaSystem> = { chitrapaksha: 'lahiri', 'fagan-bradley': 'fagan_bradley', faganbradley: 'fagan_bradley', bv_raman: 'raman', kp: 'krishnamurti' };

/** The system a name means, Lahiri for anything unknown (as the engine reads it). */
export function ayanamsaSystem(name: string | undefined): AyanamsaSystem {
  const n = (name ?? '').toLowerCase();
  return AYANAMSA_SYSTEMS.find((s) => s.key === n)?.key ?? ALIASES[n] ?? 'lahiri';
}

/** Degrees at a UTC Julian date: base + 1.39661·T + 0.000433·T², as the engine computes it. */
export function ayanamsaDegrees(julianDate: number, name?: string): number {
  const base = AYANAMSA_SYSTEMS.find((s) => s.key === ayanamsaSystem(name))!.base;
  const T = (julianDate - 2451545.0) / 36525;
  return base + 1.39661 * T + 0.000433 * T * T;
}
