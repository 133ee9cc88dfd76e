// How well the birth time is known: the choices of the birth data dialog and the stored field
// (`timeUncertaintyMinutes` of the person: ± minutes, absent when the time is exact).

/** ±12 h already sweeps every meridian; the engine takes no more. */
export const MAX_UNCERTAINTY_MINUTES = 720;

export const UNCERTAINTY_CHOICES = [
  { value: 'exact', label: 'Exact', minutes: 0 },
  { value: '5', label: '±5 min', minutes: 5 },
  { value: '15', label: '±15 min', minutes: 15 },
  { value: '30', label: '±30 min', minutes: 30 },
  { value: '60', label: '±1 h', minutes: 60 },
  { value: '120', label: '±2 h', minutes: 120 },
  { value: 'custom', label: 'Custom (minutes)', minutes: 0 },
] as const;
export type UncertaintyChoice = (typeof UNCERTAINTY_CHOICES)[number]['value'];

export const UNCERTAINTY_MESSAGE = `Birth time uncertainty must be a number of minutes above 0 and at most ${MAX_UNCERTAINTY_MINUTES}.`;

/** A stored value made safe: minutes in (0, 720], else absent (exact). */
export function storedUncertainty(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) && v > 0 && v <= MAX_UNCERTAINTY_MINUTES ? v : undefined;
}

/** The dialog's choice and custom text for stored minutes. */
export function uncertaintyChoiceOf(minutes: number | undefined): { choice: UncertaintyChoice; custom: string } {
  const m = storedUncertainty(minutes);
  if (m === undefined) return { choice: 'exact', custom: '' };
  const preset = UNCERTAINTY_CHOICES.find((c) => c.value !== 'custom' && c.minutes === m);
  return preset ? { choice: preset.value, custom: '' } : { choice: 'custom', custom: String(m) };
}

/** The minutes a choice stands for: undefined for exact, null for an unusable custom text. */
export function uncertaintyMinutesOf(choice: UncertaintyChoice, custom: string): number | undefined | null {
  if (choice === 'exact') return undefined;
  if (choice !== 'custom') return UNCERTAINTY_CHOICES.find((c) => c.value === choice)!.minutes;
  const text = custom.trim();
  if (!/^\d+(\.\d+)?$/.test(text)) return null;
  return storedUncertainty(Number(text)) ?? null;
}
