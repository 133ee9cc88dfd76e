// The report panel in the workspace: its toolbar entry and the panel, with the exports fed from
// what the globe shows and from the scout's latest rankings of this chart.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { chartStore } from '../../chart/settings';
import type { ResolvedBirth } from '../../birth/instant';
import type { AstroLinesResult } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import type { ProjectionName } from '../../map/flat/projection';
import { isSmallScreen } from '../../map/globe/camera';
import type { ScoutResults } from '../../scout/types';
import { useAsyncResult } from '../../shared/useAsyncResult';
import { linesGeoJson, globePng, scoutCsv } from './exports';
import { LineReportPanel } from './LineReportPanel';
import { ToolbarEntry } from '../../shared/ToolbarEntry';
import { FileDown } from 'lucide-react';

export interface ReportPanelInputs {
  result: AstroLinesResult | null;
  /** the chart's visible lines (local space included, not the partner's) */
  visible: VisibleLines;
  hasData: boolean;
  birthDate?: string | undefined;
  birthTime?: string | undefined;
  birthLocation?: string | undefined;
  /** the resolved birth, for the best places' timeline */
  birth?: ResolvedBirth | null | undefined;
  /** the projection chosen on the map view, for the report's maps (none chosen: the report's own) */
  mapProjection?: ProjectionName | null | undefined;
}

// the scout's client and line keys, in their own chunks, loaded once the panel first needs them
const loadScout = () => Promise.all([import('../../scout/scoutClient'), import('../../scout/keys')]).then(([client, keys]) => ({ client, keys }));

/** The scout's latest rankings while `active`, only when they belong to these lines. */
function useScoutResults(result: AstroLinesResult | null, active: boolean): ScoutResults | null {
  const [results, setResults] = useState<ScoutResults | null>(null);
  // the same lines the scout scored (a sidereal chart's without aspect lines)
  const sidereal = useSyncExternalStore(chartStore.subscribe, () => chartStore.getState().settings.zodiacType === 'sidereal');
  const wanted = active && !!result;
  const scout = useAsyncResult(() => (wanted ? loadScout() : null), [wanted]).value;
  const key = useMemo(() => {
    if (!scout || !result) return null;
    const lines = scout.client.scoutLinesOf(result, sidereal);
    return scout.keys.linesKey(lines.planetaryLines, lines.aspectLines);
  }, [scout, result, sidereal]);
  // the coordinator hands the current rankings on subscribing, then each new one
  useEffect(() => scout?.client.scoutCoordinator().onResults(setResults), [scout]);
  return results && key && results.linesKey === key ? results : null;
}

export function useReportPanel(i: ReportPanelInputs): { toolbarButton: ReactNode; panel: ReactNode } {
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  const scout = useScoutResults(i.result, open);
  const csv = useMemo(() => (scout ? scoutCsv(scout) : null), [scout]);
  const { result, visible } = i;
  const linesText = useCallback(() => {
    const fc = linesGeoJson(visible, result?.planetaryLines ?? []);
    return fc.features.length ? JSON.stringify(fc) : null;
  }, [result, visible]);

  const canReport = i.hasData && !!i.result;
  return {
    toolbarButton: i.hasData ? (
      <ToolbarEntry icon={FileDown} label="Export Report" aria-pressed={open} disabled={!canReport} onClick={() => setOpen(!open)} data-view="report-tool" />
    ) : null,
    panel:
      open && canReport ? (
        <LineReportPanel
          planetaryLines={i.result!.planetaryLines}
          zenithPoints={i.result!.zenithPoints}
          birthDate={i.birthDate}
          birthTime={i.birthTime}
          birthLocation={i.birthLocation}
          birth={i.birth}
          maps={{ visible, projection: i.mapProjection ?? null }}
          onClose={close}
          isMobile={isSmallScreen()}
          exports={{ linesGeoJson: linesText, scoutCsv: csv, globePng: () => globePng() }}
        />
      ) : null,
  };
}
