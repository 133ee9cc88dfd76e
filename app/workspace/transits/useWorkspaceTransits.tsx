// The time overlay in the workspace frame: the toolbar's "Transits" switch, the scrubber under
// the globe with its technique choice and filter, and the filtered lines for the globe. The
// moment lives in the scrubber's own component, so a drag re-renders the scrubber, not the
// frame; the frame re-renders only when new lines arrive. `goTo` opens the overlay on a moment
// and technique (a timeline's exact date).
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import type { TransitLines } from '../../engine/records';
import type { ResolvedBirth } from '../../birth/instant';
import { DEFAULT_LINE_OPTIONS, lineOptionsOf, type LineOptionSettings } from '../../lines/lineOptions';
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
import { DEFAULT_TECHNIQUE, needsBirth, techniqueNote, TIME_TECHNIQUES, type TimeTechnique } from './techniques';
import { ToolbarEntry } from '../frame/WorkspaceToolbar';
import { Clock } from 'lucide-react';
import './transits.css';

export interface WorkspaceTransits {
  toolbarButton: ReactNode;
  scrubber: ReactNode;
  transit: TransitLines | null;
  /** opens the overlay on a moment, by a technique */
  goTo(moment: Date, technique: TimeTechnique): void;
}

interface Jump {
  moment: Date;
  seq: number;
}

const SKY_ONLY: readonly TimeTechnique[] = ['sky'];
const ALL_TECHNIQUES: readonly TimeTechnique[] = TIME_TECHNIQUES.map((t) => t.technique);

/** The overlay of `birth` (the birth's techniques are offered only with one). */
export function useWorkspaceTransits(birth: ResolvedBirth | null = null, lineOptions: LineOptionSettings = DEFAULT_LINE_OPTIONS): WorkspaceTransits {
  const [on, setOn] = useState(false);
  const [transit, setTransit] = useState<TransitLines | null>(null);
  const [chosen, setTechnique] = useState<TimeTechnique>(DEFAULT_TECHNIQUE);
  const [jump, setJump] = useState<Jump | null>(null);
  // without a birth only the sky's own lines can be drawn
  const technique = birth || !needsBirth(chosen) ? chosen : 'sky';
  const goTo = useCallback((moment: Date, t: TimeTechnique) => {
    setTechnique(t);
    setJump((j) => ({ moment, seq: (j?.seq ?? 0) + 1 }));
    setOn(true);
  }, []);
  return {
    toolbarButton: (
      <ToolbarEntry
        icon={Clock}
        label="Transits"
        role="switch"
        aria-checked={on}
        onClick={() => {
          if (on) {
            setTransit(null);
            setJump(null);
          }
          setOn(!on);
        }}
        data-view="transits-tool"
      />
    ),
    scrubber: on ? (
      <TransitOverlay
        onTransit={setTransit}
        technique={technique}
        techniques={birth ? ALL_TECHNIQUES : SKY_ONLY}
        onTechniqueChange={birth ? setTechnique : undefined}
        birth={birth}
        jump={jump}
        lineOptions={lineOptionsOf(lineOptions)}
      />
    ) : null,
    transit: on ? transit : null,
    goTo,
  };
}

interface OverlayProps {
  onTransit: (t: TransitLines | null) => void;
  technique: TimeTechnique;
  techniques: readonly TimeTechnique[];
  /** without it (no birth) no choice is offered */
  onTechniqueChange: ((t: TimeTechnique) => void) | undefined;
  birth: ResolvedBirth | null;
  jump: Jump | null;
  /** how the sky's lines are drawn */
  lineOptions: LineOptionSettings;
}

/** The scrubber and its filter while the overlay is on; hands the lines to draw upwards. */
function TransitOverlay({ onTransit, technique, techniques, onTechniqueChange, birth, jump, lineOptions }: OverlayProps) {
  const [state, setState] = useState<ScrubberState>(() => ({
    moment: jump ? jump.moment : today('1d'),
    step: jump ? '1d' : DEFAULT_STEP,
    window: DEFAULT_WINDOW,
    playing: false,
  }));
  const [filter, setFilter] = useState<TransitFilter>(DEFAULT_TRANSIT_FILTER);
  const [filterOpen, setFilterOpen] = useState(false);
  const [dragging, setDragging] = useState(false);
  const { transitResult, loading } = useTransitLines(state.moment, dragging, technique, birth, lineOptions);

  // a jump after the overlay opened: to its moment, playback stopped
  const jumpSeq = jump?.seq ?? 0;
  useEffect(() => {
    if (jump) setState((s) => ({ ...s, moment: jump.moment, playing: false }));
  }, [jumpSeq]); // eslint-disable-line react-hooks/exhaustive-deps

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
        technique={technique}
        techniques={techniques}
        onTechniqueChange={onTechniqueChange}
        note={transitResult ? techniqueNote(technique, transitResult.julianDate) : null}
      />
    </div>
  );
}
