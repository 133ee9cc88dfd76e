// The time scrubber under the globe: playback, steps, today, the filter button, the date
// input, the windows and the slider over the window.
import type { ChangeEvent } from 'react';
import {
  DATE_MAX,
  DATE_MIN,
  DATE_TIME_MAX,
  DATE_TIME_MIN,
  dateTimeValue,
  dateValue,
  dayOffset,
  isSubDaily,
  momentAt,
  parseMomentInput,
  sliderRange,
  sliderStep,
  stepMoment,
  TRANSIT_STEPS,
  TRANSIT_WINDOWS,
  today,
  yearAt,
  type ScrubberState,
} from './scrubber';
import { TIME_TECHNIQUES, techniqueLabel, type TimeTechnique } from './techniques';
import { Icon } from '../../shared/icons';
import { ChevronLeft, ChevronRight, Pause, Play } from 'lucide-react';


export interface TimeScrubberProps extends ScrubberState {
  onChange: (next: Partial<ScrubberState>) => void;
  loading: boolean;
  filterActive: boolean;
  filterOpen: boolean;
  onToggleFilter: () => void;
  /** the slider grabbed (true) and let go (false) */
  onDragChange?: (dragging: boolean) => void;
  /** which lines the moment draws; the choice is offered when `onTechniqueChange` is given */
  technique?: TimeTechnique;
  onTechniqueChange?: ((technique: TimeTechnique) => void) | undefined;
  /** the techniques that can be chosen (those needing the birth only with one) */
  techniques?: readonly TimeTechnique[];
  /** what the caption adds for the shown lines ("Solar return: …") */
  note?: string | null;
}

export function TimeScrubber({
  moment,
  step,
  window: win,
  playing,
  onChange,
  loading,
  filterActive,
  filterOpen,
  onToggleFilter,
  onDragChange,
  technique = 'sky',
  onTechniqueChange,
  techniques,
  note,
}: TimeScrubberProps) {
  // The drag ends wherever the pointer is let go (it may leave the slider).
  const grab = () => {
    if (!onDragChange) return;
    onDragChange(true);
    const release = () => {
      window.removeEventListener('pointerup', release);
      window.removeEventListener('pointercancel', release);
      onDragChange(false);
    };
    window.addEventListener('pointerup', release);
    window.addEventListener('pointercancel', release);
  };
  const subDaily = isSubDaily(step);
  const range = sliderRange(moment, win);
  const offset = dayOffset(moment);
  const onInput = (e: ChangeEvent<HTMLInputElement>) => {
    const next = parseMomentInput(e.target.value, subDaily);
    if (!next) return;
    // a moment past the range's end shows as the end itself
    const shown = subDaily ? dateTimeValue(next) : dateValue(next);
    if (e.target.value !== shown) e.target.value = shown;
    onChange({ moment: next });
  };

  return (
    <section
      className="time-scrubber"
      aria-label="Time scrubber"
      data-view="time-scrubber"
      data-loading={loading ? 'true' : 'false'}
      data-moment={dateTimeValue(moment)}
      data-technique={technique}
    >
      <div className="scrubber-row">
        {onTechniqueChange && (
          <select
            className="scrubber-technique"
            aria-label="Technique"
            value={technique}
            onChange={(e) => onTechniqueChange(e.target.value as TimeTechnique)}
          >
            {TIME_TECHNIQUES.filter((t) => !techniques || techniques.includes(t.technique)).map((t) => (
              <option key={t.technique} value={t.technique}>
                {t.label}
              </option>
            ))}
          </select>
        )}
        <button type="button" className="scrubber-button" aria-label={playing ? 'Pause' : 'Play'} title={playing ? 'Pause' : 'Play'} onClick={() => onChange({ playing: !playing })}>
          <Icon icon={playing ? Pause : Play} />
        </button>
        <button type="button" className="scrubber-button" aria-label="Step back" title="Step back" onClick={() => onChange({ moment: stepMoment(moment, step, -1) })}>
          <Icon icon={ChevronLeft} />
        </button>
        <div className="scrubber-group" role="group" aria-label="Step">
          {TRANSIT_STEPS.map((s) => (
            <button key={s.step} type="button" className="scrubber-chip" aria-pressed={s.step === step} onClick={() => onChange({ step: s.step })}>
              {s.step}
            </button>
          ))}
        </div>
        <button type="button" className="scrubber-button" aria-label="Step forward" title="Step forward" onClick={() => onChange({ moment: stepMoment(moment, step, 1) })}>
          <Icon icon={ChevronRight} />
        </button>
        <button type="button" className="scrubber-chip" title="Jump to today" onClick={() => onChange({ playing: false, moment: today(step) })}>
          Reset to today
        </button>
        <button
          type="button"
          className="scrubber-button scrubber-filter"
          aria-label="Transit line filters"
          title="Filter transit lines"
          aria-expanded={filterOpen}
          data-active={filterActive ? 'true' : 'false'}
          onClick={onToggleFilter}
        >
          ⚲{filterActive && <span className="scrubber-marker" aria-hidden data-view="filter-marker" />}
        </button>
        {subDaily ? (
          <input
            key="datetime"
            type="datetime-local"
            aria-label="Transit date and time"
            min={DATE_TIME_MIN}
            max={DATE_TIME_MAX}
            value={dateTimeValue(moment)}
            onChange={onInput}
          />
        ) : (
          <input key="date" type="date" aria-label="Transit date" min={DATE_MIN} max={DATE_MAX} value={dateValue(moment)} onChange={onInput} />
        )}
        <div className="scrubber-group" role="group" aria-label="Window">
          {TRANSIT_WINDOWS.map((w) => (
            <button key={w.window} type="button" className="scrubber-chip" aria-pressed={w.window === win} onClick={() => onChange({ window: w.window })}>
              {w.window}
            </button>
          ))}
        </div>
        {loading && <span className="spinner" aria-hidden />}
      </div>
      <div className="scrubber-row">
        <span className="scrubber-year">{yearAt(range.start)}</span>
        <input
          type="range"
          aria-label="Transit moment"
          min={range.start}
          max={range.end}
          step={sliderStep(step)}
          value={Math.min(range.end, Math.max(range.start, offset))}
          onPointerDown={grab}
          onChange={(e) => {
            const days = Number(e.target.value);
            if (Number.isFinite(days)) onChange({ moment: momentAt(days) });
          }}
        />
        <span className="scrubber-year">{yearAt(range.end)}</span>
      </div>
      <p className="scrubber-date" data-view="transit-date">
        {subDaily
          ? moment.toLocaleString('en-US', { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' })
          : moment.toLocaleDateString('en-US', { year: 'numeric', month: 'short', day: 'numeric' })}
      </p>
      {onTechniqueChange && technique !== 'sky' && (
        <p className="scrubber-note" data-view="technique-note">
          {techniqueLabel(technique)}
          {note ? ` · ${note}` : ''}
        </p>
      )}
    </section>
  );
}
