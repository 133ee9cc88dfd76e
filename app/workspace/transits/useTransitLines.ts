// The transit overlay's lines for a moment, from the engine worker: the last moment of a burst
// is computed, newest wins, and a failure keeps the previous result.
import { useEffect, useRef, useState } from 'react';
import type { TransitLines } from '../../engine/records';
import { engineClient } from '../engineBridge';
import { BURST_MS, julianDateOf } from './scrubber';
import { Burst, LatestOnly } from './requests';

export type TransitResult = TransitLines;

async function requestTransitLines(julianDate: number): Promise<TransitLines | undefined> {
  const c = await engineClient();
  return c ? await c.calculateTransitLines(julianDate) : undefined;
}

/** {transitResult, loading} for `moment`; with no moment, no result and no requests. */
export function useTransitLines(moment: Date | null): { transitResult: TransitResult | null; loading: boolean } {
  const [transitResult, setResult] = useState<TransitResult | null>(null);
  const [loading, setLoading] = useState(false);
  const runner = useRef<{ burst: Burst<number>; latest: LatestOnly<number, TransitLines> } | null>(null);

  useEffect(() => {
    const latest = new LatestOnly<number, TransitLines>(requestTransitLines, { onResult: setResult, onBusy: setLoading });
    const burst = new Burst<number>(BURST_MS, (jd) => latest.submit(jd));
    runner.current = { burst, latest };
    return () => {
      burst.cancel();
      latest.dispose();
      runner.current = null;
    };
  }, []);

  const time = moment ? moment.getTime() : null;
  useEffect(() => {
    const r = runner.current;
    if (!r) return;
    if (time === null) {
      r.burst.cancel();
      r.latest.cancel();
      setResult(null);
      return;
    }
    r.burst.push(julianDateOf(new Date(time)));
  }, [time]);

  return { transitResult: moment ? transitResult : null, loading: moment ? loading : false };
}
