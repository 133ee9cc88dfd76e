// "/dev/globe-sample": the globe with the analytic sample lines, for development and the browser
// tests. A banner says plainly that these are sample lines, not a computed chart.
import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import { markAppReady } from '../shared/appReady';
import { useVisibleLines } from '../lines/useVisibleLines';
import { loadVisibility, saveVisibility, STANDARD_VIEW, type LineVisibility } from '../lines/visibility';
import { MapView } from './MapView';
import { sampleChart, SAMPLE_LONGITUDES } from './fixtures/sampleChart';

export default function GlobeFixtureRoute() {
  useLayoutEffect(() => markAppReady(), []);
  const [shift, setShift] = useState(0);
  const result = useMemo(() => sampleChart(SAMPLE_LONGITUDES.map((l) => (l + shift) % 360)), [shift]);
  // the layer switches are kept as the workspace keeps them ("astro-store")
  const [visibility, setVisibilityState] = useState<LineVisibility>(() => loadVisibility());
  const setVisibility = useCallback((v: LineVisibility) => {
    setVisibilityState(v);
    saveVisibility(v);
  }, []);
  const [showAstroLines, setShowAstroLines] = useState(true);
  const visible = useVisibleLines(result, visibility, STANDARD_VIEW, null);
  return (
    <main style={{ position: 'fixed', inset: 0 }} data-view="globe-sample">
      <div className="fixture-banner">
        Sample lines for testing — not a computed chart{' '}
        <button type="button" onClick={() => setShift((s) => s + 17)} data-testid="next-sample">
          Next sample
        </button>
      </div>
      <MapView
        result={result}
        visible={visible}
        visibility={visibility}
        onVisibilityChange={setVisibility}
        showAstroLines={showAstroLines}
        onShowAstroLines={setShowAstroLines}
      />
    </main>
  );
}
