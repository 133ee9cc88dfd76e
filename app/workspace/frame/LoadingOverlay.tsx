// The loading card over the map: one bar over the line calculation and then the scout run, the
// scout's completion with a way to its results, and a button that minimises it. Once shown it
// stays at least 800 ms after the work ends (a few seconds after a completed scout run), then
// goes away by itself. It never blocks the globe: only its buttons take the pointer.
import { useEffect, useRef, useState } from 'react';
import {
  COMPLETE_VISIBLE_MS,
  combineProgress,
  MINIMIZE_HINT,
  OVERLAY_MIN_VISIBLE_MS,
  stepShown,
  VIEW_RESULTS_LABEL,
} from './progressPresentation';
import './loadingOverlay.css';

/** The scout run as the card follows it. */
export interface OverlayScout {
  /** the run's phase: "idle", "initializing", "computing", "complete" or "error" */
  phase: string;
  percent: number;
  detail?: string | undefined;
  /** counts the runs started; a completion is shown once per run */
  run: number;
  onViewResults(): void;
}

const activePhase = (phase: string | undefined) => phase === 'computing' || phase === 'initializing';

export function LoadingOverlay({ loading, percent, scout }: { loading: boolean; percent: number; scout?: OverlayScout | undefined }) {
  const run = scout?.run ?? 0;
  // the last run whose completion was shown through or dismissed (a run under way is not)
  const [seenRun, setSeenRun] = useState(() => (activePhase(scout?.phase) ? run - 1 : run));
  const scoutActive = activePhase(scout?.phase);
  const scoutDone = scout?.phase === 'complete' && run > seenRun;
  const busy = loading || scoutActive;
  const [visible, setVisible] = useState(busy);
  const [minimised, setMinimised] = useState(false);
  const [shown, setShown] = useState(0);
  const shownRef = useRef(0);

  const { phase, total, caption } = combineProgress({
    astroLoading: loading,
    astroPercent: percent,
    scoutPhase: scoutActive ? scout!.phase : scoutDone ? 'complete' : 'idle',
    scoutPercent: scout?.percent ?? 0,
    scoutDetail: scout?.detail,
  });

  useEffect(() => {
    if (busy) {
      setVisible(true);
      return;
    }
    if (!visible && !scoutDone) return;
    setVisible(true);
    // Counted from the end of the work, so that the finished bar (or the scout's completion) is seen.
    // The run is the one of this moment: a run that starts while the timer runs is not yet seen.
    const t = setTimeout(() => {
      setVisible(false);
      setMinimised(false);
      shownRef.current = 0;
      setShown(0);
      setSeenRun((s) => Math.max(s, run));
    }, scoutDone ? COMPLETE_VISIBLE_MS : OVERLAY_MIN_VISIBLE_MS);
    return () => clearTimeout(t);
  }, [busy, scoutDone, visible, run]);

  // Once per display frame the shown value moves toward the total.
  useEffect(() => {
    if (!visible || minimised) return;
    let frame = 0;
    const step = () => {
      const next = stepShown(shownRef.current, total);
      shownRef.current = next;
      setShown(next);
      if (next !== total) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [total, visible, minimised]);

  if (!visible || minimised) return null;
  const complete = phase === 'complete';
  // finished work shows a full bar at once: the easing is for progress, not for the end
  const bar = complete ? total : shown;
  return (
    <section className="loading-card" data-view="loading-overlay" data-phase={phase} aria-label="Progress">
      <div className="loading-card-head">
        <p role="status">{caption}</p>
        <button type="button" className="loading-card-min" aria-label="Minimize progress" title="Minimize" onClick={() => setMinimised(true)}>
          –
        </button>
      </div>
      <div className="bar" role="progressbar" aria-label={caption} aria-valuenow={Math.round(bar)} aria-valuemin={0} aria-valuemax={100}>
        <div style={{ width: `${bar}%` }} />
      </div>
      {complete && scout && (
        <button
          type="button"
          className="solid-button loading-card-results"
          onClick={() => {
            scout.onViewResults();
            setMinimised(true);
          }}
        >
          {VIEW_RESULTS_LABEL}
        </button>
      )}
      <small className="hint">{MINIMIZE_HINT}</small>
    </section>
  );
}
