// The visible-line model of the workspace, computed once per change of what it depends on: the
// line result, the line switches (not the time bands' switch or the legend's fold, which change no line), the view
// and the local space lines. Every view and panel reads this one model.
import { useMemo } from 'react';
import type { AstroLinesResult, LocalSpaceLine, StarLines } from '../engine/records';
import { timedPhase } from '../engine/phases';
import { computeVisibleLines, type VisibleLines } from './visibleLines';
import type { LineVisibility, ViewMode } from './visibility';

export function useVisibleLines(
  result: AstroLinesResult | null,
  visibility: LineVisibility,
  view: ViewMode,
  localSpace: LocalSpaceLine[] | null,
  starLines: StarLines | null = null,
): VisibleLines {
  const { showUncertaintyBands: _bands, legendCollapsed: _legend, ...lineSwitches } = visibility;
  const switchesKey = JSON.stringify(lineSwitches);
  const lineVisibility = useMemo(() => visibility, [switchesKey]); // eslint-disable-line react-hooks/exhaustive-deps
  return useMemo(
    () => timedPhase('lines:model', () => computeVisibleLines({ result, visibility: lineVisibility, view, showAstroLines: true, localSpace, partnerLines: null, starLines })),
    [result, lineVisibility, view, localSpace, starLines],
  );
}
