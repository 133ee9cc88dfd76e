// What changes at another place: the angles' shifts, the planets that change house, every
// position, and the actions that enter and leave the relocated view of the map.
import { useState } from 'react';
import type { RelocationChart } from '../engine/records';
import { GLYPH_FONT, bodyInkColor } from '../shared/bodies';
import { useTheme, type Theme } from '../shared/theme';
import { diagnosticsEnabled } from '../shared/diagnostics';
import { useEscape } from '../shared/escape';
import { relocationModel, type AngleShift } from './chartData';
import { SIGNS } from './format';
import './chart.css';
import { Icon } from '../shared/icons';
import { ChevronDown, ChevronRight, RotateCcw, X } from 'lucide-react';

export interface RelocationPanelProps {
  result: RelocationChart | null;
  loading?: boolean;
  error?: string | null;
  originName?: string;
  destinationName?: string;
  onRecalculate?: () => void;
  onRelocate?: (lat: number, lng: number) => void;
  onResetRelocation?: () => void;
  relocateLat?: number | undefined;
  relocateLng?: number | undefined;
  isRelocated?: boolean;
  onClose?: () => void;
}

const glyphStyle = (planet: string, theme: Theme) => ({ color: bodyInkColor(planet, theme), fontFamily: GLYPH_FONT });
const signIcon = (i: number) => <span style={{ fontFamily: GLYPH_FONT }} aria-hidden>{(SIGNS[i]?.glyph ?? '?') + '\uFE0E'}</span>;

function ShiftBox({ s }: { s: AngleShift }) {
  return (
    <div className="shift-box" data-angle={s.label}>
      <div className="shift-head">
        <span>{s.label}</span>
        <span className={`shift-badge${s.large ? ' large' : ''}`} data-large={s.large}>
          {s.shift}°
        </span>
      </div>
      <div className="shift-line">
        <span>
          {signIcon(s.from.sign)} {s.from.name} {s.from.degree}°
        </span>
        <span aria-hidden>→</span>
        <span className="to">
          {signIcon(s.to.sign)} {s.to.name} {s.to.degree}°
        </span>
      </div>
    </div>
  );
}

export function RelocationPanel({ result, loading, error, originName = 'Birth Location', destinationName = 'New Location', onRecalculate, onRelocate, onResetRelocation, relocateLat, relocateLng, isRelocated, onClose }: RelocationPanelProps) {
  const [open, setOpen] = useState(false);
  const { theme } = useTheme();
  useEscape(() => onClose?.(), !!onClose);
  const title = `Relocation: ${destinationName}`;
  let body;
  if (loading) body = <div className="skeleton" aria-busy="true" data-view="relocation-loading" />;
  else if (error)
    body = (
      <div className="relocation-error" role="alert">
        <strong>Error calculating chart</strong>
        <p>{error}</p>
        {onRecalculate && (
          <button type="button" onClick={onRecalculate}>
            ↻ Try Again
          </button>
        )}
      </div>
    );
  else if (!result)
    body = (
      <p className="hint">
        <span aria-hidden>⌖</span> Click on a location on the globe to see how your chart changes there
      </p>
    );
  else {
    const m = relocationModel(result);
    body = (
      <>
        <p className="relocation-route">
          <span aria-hidden>⌂</span> <span className="name">{originName}</span> → <span aria-hidden>⌖</span> <span className="name">{destinationName}</span>
        </p>
        {isRelocated && onResetRelocation ? (
          <button type="button" className="solid-button wide" onClick={onResetRelocation}>
            <Icon icon={RotateCcw} /> Reset
          </button>
        ) : onRelocate && relocateLat !== undefined && relocateLng !== undefined ? (
          <button type="button" className="solid-button wide" title="Shows the chart's angles and houses for this place on the globe; the planetary lines stay where they are" onClick={() => onRelocate(relocateLat, relocateLng)}>
            Relocate Here
          </button>
        ) : null}
        <h3>Angular Shifts</h3>
        <div className="shifts">
          {m.shifts.map((s) => (
            <ShiftBox key={s.label} s={s} />
          ))}
        </div>
        <h3 className="changes-head">
          House Changes{' '}
          <span data-view="house-change-count">
            {m.changes.length} of {m.total}
          </span>
        </h3>
        {m.changes.length === 0 ? (
          <p className="no-changes">No planets change houses at this location</p>
        ) : (
          <ul className="house-changes" aria-label="House changes">
            {m.changes.map((c) => (
              <li key={c.planet} data-planet={c.planet}>
                <span title={c.planet} style={glyphStyle(c.planet, theme)}>
                  {c.glyph + '\uFE0E'}
                </span>{' '}
                {c.planet} <span>{c.from}</span> → <span className="to">{c.to}</span>
              </li>
            ))}
          </ul>
        )}
        <button type="button" className="collapse" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
          <Icon icon={open ? ChevronDown : ChevronRight} /> All Planet Positions
        </button>
        {open && (
          <ul className="all-positions" aria-label="All planet positions">
            {m.rows.map((r) => (
              <li key={r.planet} className={r.changed ? 'changed' : undefined}>
                <span style={glyphStyle(r.planet, theme)}>{r.glyph + '\uFE0E'}</span> {r.planet} {signIcon(r.sign)} {r.degree}° H{r.from}
                {r.changed && <span className="to"> → H{r.to}</span>}
              </li>
            ))}
          </ul>
        )}
        <footer className="relocation-footer">
          <span>{m.footer[0]}</span>
          {diagnosticsEnabled() && <span>{m.footer[1]}</span>}
        </footer>
      </>
    );
  }
  return (
    <section className="panel relocation-panel" role="dialog" aria-label={title} data-view="relocation-panel">
      <header>
        <h2>{title}</h2>
        {onClose && (
          <button type="button" aria-label="Close" onClick={onClose}>
            <Icon icon={X} />
          </button>
        )}
      </header>
      {body}
    </section>
  );
}
