// The scout in the workspace frame: its toolbar entry, its panel and the globe's scout markers,
// in one hook so that the frame only places them.
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import type { AstroLinesResult } from '../../engine/records';
import type { ScoutPoint } from '../../map';
import type { OverlayScout } from '../frame/LoadingOverlay';
import { rowsFor, scoutPoints, type NatureFilter, type ScoutRow, type ScoutTab } from './panelModel';
import { ScoutPanel } from './ScoutPanel';
import { useScout } from './useScout';
import { ToolbarEntry } from '../frame/WorkspaceToolbar';
import { ScanSearch } from 'lucide-react';

export interface WorkspaceScout {
  toolbarButton: ReactNode;
  panel: ReactNode;
  globe: {
    scoutPoints: ScoutPoint[];
    highlightedScoutCity: { lat: number; lng: number; name: string } | null;
    onScoutMarkerClick: (lat: number, lng: number, name: string) => void;
  };
  /** the run as the loading card follows it ("View Results" opens the panel) */
  overlay: OverlayScout | undefined;
}

export function useWorkspaceScout(result: AstroLinesResult | null, hasData: boolean, chooseCity: (lat: number, lng: number, name: string) => void): WorkspaceScout {
  const state = useScout(result, hasData);
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<ScoutTab>('overall');
  const [nature, setNature] = useState<NatureFilter>('beneficial');
  const [highlighted, setHighlighted] = useState<{ lat: number; lng: number; name: string } | null>(null);
  const choose = useCallback(
    (r: Pick<ScoutRow, 'lat' | 'lng' | 'name'>) => {
      setHighlighted({ lat: r.lat, lng: r.lng, name: r.name });
      chooseCity(r.lat, r.lng, r.name);
    },
    [chooseCity],
  );
  const points = useMemo(
    () => (open && hasData ? scoutPoints(rowsFor(state.results, tab, nature, null, state.settings.stabilityPreference)) : []),
    [open, hasData, state.results, tab, nature, state.settings.stabilityPreference],
  );
  const openPanel = useCallback(() => setOpen(true), []);
  const { phase, overallPercent, detail } = state.progress;
  const overlay = useMemo(
    () => (hasData ? { phase, percent: overallPercent, detail, run: state.runs, onViewResults: openPanel } : undefined),
    [hasData, phase, overallPercent, detail, state.runs, openPanel],
  );
  const close = useCallback(() => {
    setOpen(false);
    setHighlighted(null);
  }, []);

  return {
    toolbarButton: hasData ? (
      <ToolbarEntry icon={ScanSearch} label="Scout Locations" aria-pressed={open} onClick={() => (open ? close() : setOpen(true))} data-view="scout-tool" />
    ) : null,
    panel:
      open && hasData ? <ScoutPanel state={state} tab={tab} onTab={setTab} nature={nature} onNature={setNature} onChoose={choose} onClose={close} /> : null,
    globe: {
      scoutPoints: points,
      highlightedScoutCity: open ? highlighted : null,
      onScoutMarkerClick: (lat, lng, name) => choose({ lat, lng, name }),
    },
    overlay,
  };
}
