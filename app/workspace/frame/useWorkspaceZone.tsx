// Zone drawing in the workspace: the toolbar's "Draw Zone" button, the corners clicked while
// drawing, the finished zone's analysis on the panel stack, and the hint under the globe.
import { useCallback, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import type { LatLng } from '../../engine/records';
import { analyzeZone, ZONE_MIN_POINTS, zoneHint, zoneNotice, type ZoneAnalysis } from '../../interpretation/analysis';
import type { VisibleLines } from '../../lines/visibleLines';
import { notify } from '../store/notices';
import { closePanelsOfType, pushPanel, type PanelStack } from './panelStack';
import { ToolbarEntry } from './WorkspaceToolbar';
import { Pentagon } from 'lucide-react';

export interface WorkspaceZone {
  toolbarButton: ReactNode;
  hint: ReactNode;
  drawing: boolean;
  corners: LatLng[];
  zone: ZoneAnalysis | null;
  addCorner(lat: number, lng: number): void;
  clear(): void;
}

export function useWorkspaceZone(hasData: boolean, visible: VisibleLines, setStack: Dispatch<SetStateAction<PanelStack>>): WorkspaceZone {
  const [drawing, setDrawing] = useState(false);
  const [corners, setCorners] = useState<LatLng[]>([]);
  const [zone, setZone] = useState<ZoneAnalysis | null>(null);

  const clear = useCallback(() => {
    setZone(null);
    setCorners([]);
    setDrawing(false);
    setStack((s) => closePanelsOfType(s, 'zone'));
  }, [setStack]);
  const addCorner = useCallback((lat: number, lng: number) => setCorners((c) => [...c, [lat, lng]]), []);

  // the button clears a finished zone, starts drawing, or finishes (or cancels) the drawing
  const toggle = () => {
    if (zone) {
      clear();
      return;
    }
    if (!drawing) {
      setCorners([]);
      setDrawing(true);
      return;
    }
    setDrawing(false);
    if (corners.length < ZONE_MIN_POINTS) {
      setCorners([]);
      return;
    }
    const r = analyzeZone(corners, visible);
    if (!r.ok) {
      notify(r.error, { kind: 'error' });
      setCorners([]);
      return;
    }
    setZone(r.analysis);
    setStack((s) => pushPanel(s, { type: 'zone', title: 'Zone Analysis', data: r.analysis }));
    notify(zoneNotice(r.analysis), { kind: 'success' });
  };

  return {
    toolbarButton: hasData ? (
      <ToolbarEntry
        icon={Pentagon}
        label={zone ? 'Clear Zone' : drawing ? `${corners.length >= ZONE_MIN_POINTS ? 'Complete' : 'Cancel'} (${corners.length} pts)` : 'Draw Zone'}
        aria-pressed={drawing || !!zone}
        onClick={toggle}
        data-view="zone-tool"
      />
    ) : null,
    hint:
      drawing || zone ? (
        <p className="zone-hint" role="status" data-view="zone-hint">
          {zone ? zoneHint(zone.points.length, true) : zoneHint(corners.length, false)}
        </p>
      ) : null,
    drawing,
    corners,
    zone,
    addCorner,
    clear,
  };
}
