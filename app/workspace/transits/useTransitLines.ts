// The transit overlay's lines for a moment, from the engine worker: the last moment of a burst
// is computed, newest wins, and a failure keeps the previous result. While the slider is being
// dragged the horizon curves are sampled coarser (a recompute takes a fraction of the time);
// when the drag ends the last moment is computed again at the full step.
import { useEffect, useRef, useState } from 'react';
import { TRANSIT_STEP_DEG } from '../../engine/engineOps';
import type { TransitLines } from '../../engine/records';
import { engineClient } from '../../engine/engineBridge';
import { BURST_MS, julianDateOf } from './scrubber';
import { Burst, LatestOnly } from './requests';

export type TransitResult = TransitLines;

/** Longitude step (degrees) of the horizon curves while the slider is dragged. */
export const DRAG_STEP_DEG = 4;

interface TransitQuery {
  jd: number;
  step: number;
}

async function requestTransitLines(q: TransitQuery): Promise<TransitLines | undefined> {
  const c = await engineClient();
  return c ? await c.calculateTransitLines(q.jd, q.step) : undefined;
}

/** {transitResult, loading} for `moment`; with no moment, no result and no requests. */
export function useTransitLines(moment: Date | null, dragging = false): { transitResult: TransitResult | null; loading: boolean } {
  const [transitResult, setResult] = useState<TransitResult | null>(null);
  const [loading, setLoading] = useState(false);
  const runner = useRef<{ burst: Burst<TransitQuery>; latest: LatestOnly<TransitQuery, TransitLines> } | null>(null);
  const asked = useRef<TransitQuery | null>(null);

  useEffect(() => {
    const latest = new LatestOnly<TransitQuery, TransitLines>(requestTransitLines, { onResult: setResult, onBusy: setLoading });
    const burst = new Burst<TransitQuery>(BURST_MS, (q) => latest.submit(q));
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
      asked.current = null;
      setResult(null);
      return;
    }
    const q = { jd: julianDateOf(new Date(time)), step: dragging ? DRAG_STEP_DEG : TRANSIT_STEP_DEG };
    // A drag starting or ending on the moment already asked for changes nothing, unless it
    // leaves a coarse answer to refine.
    const last = asked.current;
    if (last && last.jd === q.jd && (last.step === q.step || q.step > last.step)) return;
    asked.current = q;
    r.burst.push(q);
  }, [time, dragging]);

  return { transitResult: moment ? transitResult : null, loading: moment ? loading : false };
}
