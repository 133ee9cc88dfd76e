// The loading overlay over the map while the lines are calculated; once shown, it stays at
// least 800 ms after loading ends.
import { useEffect, useState } from 'react';
import { combineProgress, MINIMIZE_HINT, OVERLAY_MIN_VISIBLE_MS, stepShown } from './progressPresentation';

export function LoadingOverlay({ loading, percent }: { loading: boolean; percent: number }) {
  const [visible, setVisible] = useState(loading);
  const [shown, setShown] = useState(0);
  const { total, caption } = combineProgress({ astroLoading: loading, astroPercent: percent, scoutPhase: 'idle', scoutPercent: 0 });

  useEffect(() => {
    if (loading) {
      setShown(0);
      setVisible(true);
      return;
    }
    // Counted from the end of loading, so that the finished bar is seen however long it took.
    const t = setTimeout(() => setVisible(false), OVERLAY_MIN_VISIBLE_MS);
    return () => clearTimeout(t);
  }, [loading]);

  useEffect(() => {
    if (!visible) return;
    let frame = 0;
    const step = () => {
      setShown((s) => {
        const next = stepShown(s, total);
        if (next !== total) frame = requestAnimationFrame(step);
        return next;
      });
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [total, visible]);

  if (!visible) return null;
  return (
    <div className="loading-overlay" data-view="loading-overlay" role="progressbar" aria-valuenow={Math.round(shown)} aria-valuemin={0} aria-valuemax={100}>
      <p>{caption}</p>
      <div className="bar">
        <div style={{ width: `${shown}%` }} />
      </div>
      <small className="hint">{MINIMIZE_HINT}</small>
    </div>
  );
}
