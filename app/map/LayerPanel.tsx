// The layer panel "Planetary Lines": planet chips, line-type cards and the advanced switches.
import { useState } from 'react';
import { useEscape } from '../shared/escape';
import { useTheme } from '../shared/theme';
import { ASPECT_TYPES, GLYPH_FONT, LINE_TYPES, PLANET_COLORS, PLANET_GLYPHS, PLANETS, bodyInkColor, planetDisplayName, type AspectName, type LineTypeName, type PlanetName } from '../shared/bodies';
import {
  setAllPlanets,
  setLinesOf,
  toggleAspectType,
  toggleFlag,
  toggleLineType,
  toggleParanPair,
  togglePlanet,
  type LineVisibility,
  type ParanAnglePair,
} from '../lines/visibility';
import type { LinesOf } from '../lines/lineOptions';
import { Icon } from '../shared/icons';
import { FixedStarsPanel } from './FixedStarsPanel';
import { X } from 'lucide-react';

export const LINE_TYPE_MEANINGS: Record<LineTypeName, string> = {
  MC: 'Career, recognition, authority',
  IC: 'Home, family, foundations',
  ASC: 'Vitality, health, presence',
  DSC: 'Love, partnerships, others',
};

const ASPECT_CHIPS: Record<AspectName, { label: string; color: string }> = {
  trine: { label: 'Trine', color: '#22c55e' },
  sextile: { label: 'Sextile', color: '#22c55e' },
  square: { label: 'Square', color: '#ef4444' },
  quincunx: { label: 'Quincunx', color: '#f59e0b' },
  sesquisquare: { label: 'Sesquisquare', color: '#f97316' },
};
const LINES_OF_CHOICES: { value: LinesOf; label: string }[] = [
  { value: 'mundo', label: 'In mundo' },
  { value: 'zodiacal', label: 'Zodiacal' },
];

const ANGULAR_CROSSES: ParanAnglePair[] = ['MC-ASC', 'MC-DSC', 'IC-ASC', 'IC-DSC'];
const SAME_AXIS: ParanAnglePair[] = ['MC-IC', 'ASC-DSC'];
const ADVANCED: { field: 'showAspects' | 'showParans' | 'showZenithPoints' | 'showLineLabels' | 'showNakshatras' | 'showUncertaintyBands'; label: string }[] = [
  { field: 'showAspects', label: 'Aspects' },
  { field: 'showParans', label: 'Parans' },
  { field: 'showZenithPoints', label: 'Zenith' },
  { field: 'showLineLabels', label: 'Labels' },
  { field: 'showNakshatras', label: 'Nakshatras' },
  { field: 'showUncertaintyBands', label: 'Time Bands' },
];

export interface LayerPanelProps {
  visibility: LineVisibility;
  onChange: (next: LineVisibility) => void;
  /** the master switch: all chart lines, aspects, parans and zenith points */
  showAstroLines?: boolean;
  onShowAstroLines?: (on: boolean) => void;
  /** a closable panel (opened from a toolbar): a close button, and Escape closes it */
  onClose?: () => void;
}

function Chip({ on, color, onClick, children, testId }: { on: boolean; color: string; onClick: () => void; children: React.ReactNode; testId?: string }) {
  return (
    <button
      type="button"
      className={`layer-chip${on ? ' on' : ''}`}
      aria-pressed={on}
      style={{ borderColor: color, background: on ? `${color}33` : 'transparent' }}
      onClick={onClick}
      data-testid={testId}
    >
      {children}
    </button>
  );
}

function Switch({ on, label, onClick }: { on: boolean; label: string; onClick: () => void }) {
  return (
    <label className="layer-switch">
      <input type="checkbox" role="switch" checked={on} onChange={onClick} />
      <span>{label}</span>
    </label>
  );
}

export function LayerPanel({ visibility: v, onChange, showAstroLines = true, onShowAstroLines, onClose }: LayerPanelProps) {
  const [minimized, setMinimized] = useState(false);
  const { theme } = useTheme();
  useEscape(() => onClose?.(), !!onClose);
  return (
    <section className="layer-panel" aria-label="Planetary Lines" data-minimized={minimized}>
      <header className="layer-panel-head">
        <h2>Planetary Lines</h2>
        <button type="button" onClick={() => setMinimized((m) => !m)}>
          {minimized ? 'Maximize' : 'Minimize'}
        </button>
        {onClose && (
          <button type="button" aria-label="Close Planetary Lines" onClick={onClose}>
            <Icon icon={X} />
          </button>
        )}
      </header>
      {!minimized && (
        <div className="layer-panel-body">
          {onShowAstroLines && (
            <div className="layer-switches layer-master">
              <Switch on={showAstroLines} label="Show Lines" onClick={() => onShowAstroLines(!showAstroLines)} />
            </div>
          )}
          <h3>Planets</h3>
          <div className="layer-actions">
            <button type="button" onClick={() => onChange(setAllPlanets(v, true))}>Show All</button>
            <button type="button" onClick={() => onChange(setAllPlanets(v, false))}>Hide All</button>
          </div>
          <div className="layer-chips" role="group" aria-label="Planets">
            {PLANETS.map((p) => (
              <Chip key={p} on={v.planets[p]} color={PLANET_COLORS[p]} onClick={() => onChange(togglePlanet(v, p))} testId={`planet-${p}`}>
                <span style={{ fontFamily: GLYPH_FONT, color: bodyInkColor(p, theme) }}>{PLANET_GLYPHS[p]}</span> {planetDisplayName(p)}
              </Chip>
            ))}
          </div>
          <h3>Line Types</h3>
          <div className="layer-cards">
            {LINE_TYPES.map((t) => (
              <button key={t} type="button" className={`layer-card${v.lineTypes[t] ? ' on' : ''}`} aria-pressed={v.lineTypes[t]} onClick={() => onChange(toggleLineType(v, t))} data-testid={`linetype-${t}`}>
                <strong>{t}</strong>
                <span>{LINE_TYPE_MEANINGS[t]}</span>
              </button>
            ))}
          </div>
          <h3>Line Options</h3>
          <h4>Lines of</h4>
          <div className="layer-chips" role="group" aria-label="Lines of">
            {LINES_OF_CHOICES.map(({ value, label }) => (
              <Chip key={value} on={v.lines_of === value} color="#94a3b8" onClick={() => onChange(setLinesOf(v, value))}>
                {label}
              </Chip>
            ))}
          </div>
          <div className="layer-switches">
            <Switch on={v.moon_parallax} label="Moon parallax" onClick={() => onChange(toggleFlag(v, 'moon_parallax'))} />
            <Switch on={v.refraction} label="Refraction" onClick={() => onChange(toggleFlag(v, 'refraction'))} />
          </div>
          <h3>Advanced</h3>
          <div className="layer-switches">
            {ADVANCED.map(({ field, label }) => (
              <Switch key={field} on={v[field]} label={label} onClick={() => onChange(toggleFlag(v, field))} />
            ))}
          </div>
          {v.showAspects && (
            <div className="layer-chips" role="group" aria-label="Aspect types">
              {ASPECT_TYPES.map((a) => (
                <Chip key={a} on={v.aspectTypes[a]} color={ASPECT_CHIPS[a].color} onClick={() => onChange(toggleAspectType(v, a))}>
                  {ASPECT_CHIPS[a].label}
                </Chip>
              ))}
            </div>
          )}
          {v.showParans && (
            <>
              <div className="layer-switches">
                <Switch on={v.showParanLatitudes} label="Paran Latitudes" onClick={() => onChange(toggleFlag(v, 'showParanLatitudes'))} />
              </div>
              {([['Angular Crosses', ANGULAR_CROSSES], ['Same-Axis', SAME_AXIS]] as const).map(([title, pairs]) => (
                <div key={title}>
                  <h4>{title}</h4>
                  <div className="layer-chips" role="group" aria-label={title}>
                    {pairs.map((pair) => (
                      <Chip key={pair} on={v.paranAnglePairs[pair]} color="#94a3b8" onClick={() => onChange(toggleParanPair(v, pair))}>
                        {pair}
                      </Chip>
                    ))}
                  </div>
                </div>
              ))}
            </>
          )}
          <FixedStarsPanel visibility={v} onChange={onChange} />
        </div>
      )}
    </section>
  );
}
