// The loading overlay over the map while the lines are calculated; it stays at least 800 ms.
import { useEffect, useRef, useState } from 'react';
import { astroCaption, astroTotal, easeToward } from './progress';

export function LoadingOverlay({ loading, percent }: { loading: boolean; percent: number }) {
  const [visible, setVisible] = useState(loading);
  const [shown, setShown] = useState(0);
  const since = useRef(0);
  const total = loading ? astroTotal(percent) : 100;

  useEffect(() => {
    if (loading) {
      since.current = performance.now();
      setShown(0);
      setVisible(true);
      return;
    }
    const left = Math.max(0, 800 - (performance.now() - since.current));
    const t = setTimeout(() => setVisible(false), left);
    return () => clearTimeout(t);
  }, [loading]);

  useEffect(() => {
    if (!visible) return;
    let frame = 0;
    const step = () => {
      setShown((s) => {
        const next = easeToward(s, total);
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
      <p>{astroCaption(percent)}</p>
      <div className="bar">
        <div style={{ width: `${shown}%` }} />
      </div>
      <small className="hint">You can minimize this and explore the globe</small>
    </div>
  );
}
