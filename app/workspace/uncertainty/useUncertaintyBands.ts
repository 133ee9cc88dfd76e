// The bands of the chart's angular lines when the birth time is uncertain, computed by the
// engine worker for the birth instant; a newer birth or uncertainty drops a late answer.
import type { ResolvedBirth } from '../../birth/instant';
import type { UncertaintyBands } from '../../engine/records';
import { engineClient } from '../../engine/engineBridge';
import { useAsyncResult } from '../../shared/useAsyncResult';
import { storedUncertainty } from './timeUncertainty';

export function useUncertaintyBands(resolvedBirth: ResolvedBirth | null, minutes: number | undefined): UncertaintyBands | null {
  const m = storedUncertainty(minutes);
  const jd = resolvedBirth?.instant.julianDate;
  // no bands while the next ones are computed, nor when the engine fails
  const { value } = useAsyncResult(
    () =>
      m === undefined || jd === undefined || !Number.isFinite(jd)
        ? null
        : engineClient().then((c) => (c ? c.calculateUncertaintyBands(jd, m) : undefined)),
    [jd, m],
  );
  return value ?? null;
}
