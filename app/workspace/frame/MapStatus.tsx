// The status card over the globe: the chart's name, its birth and the lines drawn, with a note
// in the relocated view; without birth data, the prompt to enter it.
import type { ViewMode } from '../../lines/visibility';
import type { Lines } from '../../lines/useLines';
import { diagnosticsEnabled } from '../../shared/diagnostics';
import { zoneName } from '../../shared/displayNames';
import type { Person, PersonLocation } from '../store/types';

export const LINES_FAILED = 'Could not compute your lines. Reload the window to try again.';

export interface MapStatusProps {
  projectName: string;
  person: Person | null | undefined;
  /** the person's birth location, when the birth data is complete */
  birthPlace: PersonLocation | undefined;
  view: ViewMode;
  lines: Lines;
  localSpaceError: string | null;
  onEnterBirthData(): void;
}

export function MapStatus({ projectName, person, birthPlace: loc, view, lines, localSpaceError, onEnterBirthData }: MapStatusProps) {
  return (
    <div className={loc ? 'map-status map-status-card' : 'map-status map-status-card map-status-prompt'} data-view="map-status" data-lines={lines.result ? 'ready' : lines.loading ? 'loading' : 'none'}>
      {loc ? (
        <>
          <h1>{projectName}</h1>
          <p data-view="birth-summary">
            {person?.birthDate} {person?.birthTime} · {loc.place}
            {loc.tzId ? ` · ${zoneName(loc.tzId, { place: loc.place })}` : ''}
          </p>
          {view.mode === 'relocated' && view.relocationTarget && (
            <p data-view="relocated-note">
              Relocated to {view.relocationTarget.name}: the chart’s angles and houses are those of this place; the planetary lines belong to the birth moment and stay where they are.
            </p>
          )}
          {view.mode === 'localSpace' && localSpaceError && <p className="error">{localSpaceError}</p>}
          {lines.result ? (
            <p data-view="lines-summary">
              {lines.result.planetaryLines.length} planetary lines
              {/* the backend and its time are development aids */}
              {diagnosticsEnabled() && ` (${lines.result.calculationBackend}, ${Math.round(lines.result.calculationTime)} ms)`}
            </p>
          ) : lines.error ? (
            <p className="error">
              {LINES_FAILED}
              {/* the calculation's own reason is a development aid */}
              {diagnosticsEnabled() && ` (${lines.error})`}
            </p>
          ) : lines.available === false ? (
            <p className="error">{LINES_FAILED}</p>
          ) : null}
        </>
      ) : (
        <>
          <h1>{projectName}</h1>
          <p className="hint">Enter your birth date, time and place to map your planetary lines.</p>
          <button type="button" className="solid-button" onClick={onEnterBirthData}>
            Enter Birth Data
          </button>
        </>
      )}
    </div>
  );
}
