// The time overlay's lines for a moment, from the engine worker: the sky's own lines, or the
// birth map's by a technique. The last moment of a burst is computed, newest wins, and a
// failure keeps the previous result. While the slider is being dragged the horizon curves are
// sampled coarser (a recompute takes a fraction of the time); when the drag ends the last
// moment is computed again at the full step.
import { useEffect, useRef, useState } from 'react';
import { TRANSIT_STEP_DEG } from '../../engine/engineOps';
import type { TransitLines } from '../../engine/records';
import type { ResolvedBirth } from '../../birth/instant';
import { engineClient } from '../../engine/engineBridge';
import { BURST_MS } from './scrubber';
import { Burst, LatestOnly } from './requests';
import { DEFAULT_TECHNIQUE, needsBirth, sameQuery, techniqueQuery, type TechniqueQuery, type TimeTechnique } from './techniques';
import { DEFAULT_LINE_OPTIONS, sameLineOptions, type LineOptionSettings } from '../../lines/lineOptions';

export type TransitResult = TransitLines;

/** Longitude step (degrees) of the horizon curves while the slider is dragged. */
export const DRAG_STEP_DEG = 4;

interface LinesQuery extends TechniqueQuery {
  birth: ResolvedBirth | null;
  /** how the sky's own lines are drawn (the techniques draw the classical lines) */
  lineOptions: LineOptionSettings;
}

async function requestLines(q: LinesQuery): Promise<TransitLines | undefined> {
  const c = await engineClient();
  if (!c) return undefined;
  // the engine's defaults go unsaid
  const options = sameLineOptions(q.lineOptions, DEFAULT_LINE_OPTIONS) ? [] : [q.lineOptions];
  if (q.technique === 'sky') return await c.calculateTransitLines(q.jd, q.step, ...options);
  return q.birth ? await c.calculateTechniqueLines(q.technique, q.birth, q.jd, q.year, q.month, q.step) : undefined;
}

/**
 * {transitResult, loading} for `moment` by `technique` (the birth's techniques need `birth`);
 * with no moment, or no birth where one is needed, no result and no requests.
 */
export function useTransitLines(
  moment: Date | null,
  dragging = false,
  technique: TimeTechnique = DEFAULT_TECHNIQUE,
  birth: ResolvedBirth | null = null,
  lineOptions: LineOptionSettings = DEFAULT_LINE_OPTIONS,
): { transitResult: TransitResult | null; loading: boolean } {
  const [transitResult, setResult] = useState<TransitResult | null>(null);
  const [loading, setLoading] = useState(false);
  const runner = useRef<{ burst: Burst<LinesQuery>; latest: LatestOnly<LinesQuery, TransitLines> } | null>(null);
  const asked = useRef<LinesQuery | null>(null);

  useEffect(() => {
    const latest = new LatestOnly<LinesQuery, TransitLines>(requestLines, { onResult: setResult, onBusy: setLoading });
    const burst = new Burst<LinesQuery>(BURST_MS, (q) => latest.submit(q));
    runner.current = { burst, latest };
    return () => {
      burst.cancel();
      latest.dispose();
      runner.current = null;
    };
  }, []);

  const time = moment ? moment.getTime() : null;
  const { lines_of, moon_parallax, refraction } = lineOptions;
  const usable = time !== null && (!needsBirth(technique) || birth !== null);
  useEffect(() => {
    const r = runner.current;
    if (!r) return;
    if (!usable) {
      r.burst.cancel();
      r.latest.cancel();
      asked.current = null;
      setResult(null);
      return;
    }
    const q: LinesQuery = { ...techniqueQuery(technique, new Date(time!), dragging ? DRAG_STEP_DEG : TRANSIT_STEP_DEG), birth, lineOptions: { lines_of, moon_parallax, refraction } };
    // A drag starting or ending on the moment already asked for changes nothing, unless it
    // leaves a coarse answer to refine.
    const last = asked.current;
    const sameOtherwise = last && last.birth === q.birth && sameLineOptions(last.lineOptions, q.lineOptions) && sameQuery({ ...last, step: q.step }, q);
    if (sameOtherwise && (last.step === q.step || q.step > last.step)) return;
    // another technique or birth: the old lines are not this one's
    if (last && (last.technique !== q.technique || last.birth !== q.birth)) {
      r.latest.cancel();
      setResult(null);
    }
    asked.current = q;
    r.burst.push(q);
  }, [time, dragging, technique, birth, usable, lines_of, moon_parallax, refraction]);

  return { transitResult: usable ? transitResult : null, loading: usable ? loading : false };
}
