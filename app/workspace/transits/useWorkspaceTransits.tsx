// The transit overlay in the workspace frame: the toolbar's "Transits" switch, the scrubber
// under the globe with its filter, and the filtered transit lines for the globe. The moment
// lives in the scrubber's own component, so a drag re-renders the scrubber, not the frame;
// the frame re-renders only when new transit lines arrive.
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import type { TransitLines } from '../../engine/records';
import {
  DEFAULT_STEP,
  DEFAULT_TRANSIT_FILTER,
  DEFAULT_WINDOW,
  filterIsActive,
  filterTransitLines,
  PLAY_INTERVAL_MS,
  playbackTick,
  today,
  type ScrubberState,
  type TransitFilter,
} from './scrubber';
import { TimeScrubber } from './TimeScrubber';
import { TransitFilterPanel } from './TransitFilterPanel';
import { useTransitLines } from './useTransitLines';
import { ToolbarEntry } from '../frame/WorkspaceToolbar';
import { Clock } from 'lucide-react';
import './transits.css';

export interface WorkspaceTransits {
  toolbarButton: ReactNode;
  scrubber: ReactNode;
  transit: TransitLines | null;
}

export function useWorkspaceTransits(): WorkspaceTransits {
  const [on, setOn] = useState(false);
  const [transit, setTransit] = useState<TransitLines | null>(null);
  return {
    toolbarButton: (
      <ToolbarEntry
        icon={Clock}
        label="Transits"
        role="switch"
        aria-checked={on}
        onClick={() => {
          if (on) setTransit(null);
          setOn(!on);
        }}
        data-view="transits-tool"
      />
    ),
    scrubber: on ? <TransitOverlay onTransit={setTransit} /> : null,
    transit: on ? transit : null,
  };
}

/** The scrubber and its filter while the overlay is on; hands the lines to draw upwards. */
function TransitOverlay({ onTransit }: { onTransit: (t: TransitLines | null) => void }) {
  const [state, setState] = useState<ScrubberState>(() => ({ moment: today('1d'), step: DEFAULT_STEP, window: DEFAULT_WINDOW, playing: false }));
  const [filter, setFilter] = useState<TransitFilter>(DEFAULT_TRANSIT_FILTER);
  const [filterOpen, setFilterOpen] = useState(false);
  const [dragging, setDragging] = useState(false);
  const { transitResult, loading } = useTransitLines(state.moment, dragging);

  // playback: one step every 400 ms until paused or at the end of the range
  useEffect(() => {
    if (!state.playing) return;
    const t = setInterval(() => setState(playbackTick), PLAY_INTERVAL_MS);
    return () => clearInterval(t);
  }, [state.playing]);

  const transit = useMemo(() => (transitResult ? filterTransitLines(transitResult, filter) : null), [transitResult, filter]);
  useEffect(() => onTransit(transit), [transit, onTransit]);

  const change = useCallback((next: Partial<ScrubberState>) => setState((s) => ({ ...s, ...next })), []);
  const closeFilter = useCallback(() => setFilterOpen(false), []);
  return (
    <div className="transit-overlay" data-view="transit-overlay">
      {filterOpen && <TransitFilterPanel filter={filter} onChange={setFilter} onClose={closeFilter} />}
      <TimeScrubber
        {...state}
        onChange={change}
        loading={loading}
        filterActive={filterIsActive(filter)}
        filterOpen={filterOpen}
        onToggleFilter={() => setFilterOpen((o) => !o)}
        onDragChange={setDragging}
      />
    </div>
  );
}
