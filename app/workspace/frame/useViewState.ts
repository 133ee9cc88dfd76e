// What the globe shows: the view (standard, relocated, local space), the stored layer switches
// ("astro-store") and the master switch of the chart's lines.
import { useCallback, useState } from 'react';
import { loadVisibility, returnToStandard, saveVisibility, STANDARD_VIEW, type LineVisibility, type ViewMode } from '../../lines/visibility';

export interface ViewState {
  view: ViewMode;
  setView(view: ViewMode): void;
  visibility: LineVisibility;
  /** changes the switches and stores them */
  setVisibility(visibility: LineVisibility): void;
  showAstroLines: boolean;
  setShowAstroLines(on: boolean): void;
  /** back to the standard view, with the switches that view restores */
  standardView(): void;
}

export function useViewState(): ViewState {
  const [view, setView] = useState<ViewMode>(STANDARD_VIEW);
  const [visibility, setVisibilityState] = useState<LineVisibility>(() => loadVisibility());
  const setVisibility = useCallback((v: LineVisibility) => {
    setVisibilityState(v);
    saveVisibility(v);
  }, []);
  const [showAstroLines, setShowAstroLines] = useState(true);
  const standardView = useCallback(() => {
    const next = returnToStandard(visibility);
    setView(next.view);
    setVisibility(next.visibility);
  }, [visibility, setVisibility]);
  return { view, setView, visibility, setVisibility, showAstroLines, setShowAstroLines, standardView };
}
