// The bands of the chart's angular lines when the birth time is uncertain, computed by the
// engine worker for the birth instant; a newer birth or uncertainty drops a late answer.
import { useEffect, useState } from 'react';
import type { BirthData, UncertaintyBands } from '../../engine/records';
import { engineClient } from '../../engine/engineBridge';
import { storedUncertainty } from './timeUncertainty';

export function useUncertaintyBands(birthData: BirthData | null, minutes: number | undefined): UncertaintyBands | null {
  const [bands, setBands] = useState<UncertaintyBands | null>(null);
  const m = storedUncertainty(minutes);
  const jd = birthData?.julianDate;
  useEffect(() => {
    setBands(null);
    if (m === undefined || jd === undefined || !Number.isFinite(jd)) return;
    let live = true;
    void engineClient()
      .then((c) => (c ? c.calculateUncertaintyBands(jd, m) : undefined))
      .then(
        (b) => {
          if (live) setBands(b ?? null);
        },
        () => undefined,
      );
    return () => {
      live = false;
    };
  }, [jd, m]);
  return bands;
}
