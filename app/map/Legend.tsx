// The globe's legend: a small card in a corner of the map with each drawn body (its line colour,
// glyph and name), the angle line styles and the other layers' styles, built by buildLegend. It
// folds to its heading; whether it is folded is kept with the layer switches.
import { useId } from 'react';
import { ChevronDown, ChevronUp } from 'lucide-react';
import { bodyInkColor, GLYPH_FONT } from '../shared/bodies';
import { Icon } from '../shared/icons';
import { useTheme } from '../shared/theme';
import { isEmptyLegend, type Legend as LegendModel, type LegendSample } from './layers/legend';
import './legend.css';

/** Dash lengths are degrees of arc on the globe; in the sample one degree is this many pixels. */
const SAMPLE_PX_PER_DEG = 1.5;
const SAMPLE_W = 32;
const SAMPLE_H = 12;

/** The paran marker's dot, split diagonally into its two bodies' colours (two tones here). */
function ParanDot({ c, r }: { c: number; r: number }) {
  const d = r * Math.SQRT1_2;
  const half = (sweep: 0 | 1) => `M${c + d} ${c - d}A${r} ${r} 0 0 ${sweep} ${c - d} ${c + d}Z`;
  return (
    <g className="legend-paran-dot">
      <path d={half(0)} className="first" />
      <path d={half(1)} className="second" />
      <circle cx={c} cy={c} r={r} fill="none" />
    </g>
  );
}

function Sample({ sample }: { sample: LegendSample }) {
  const mid = SAMPLE_H / 2;
  if (sample.kind === 'band') {
    return (
      <svg className="legend-sample" width={SAMPLE_W} height={SAMPLE_H} aria-hidden focusable={false}>
        <rect x={1} y={1} width={SAMPLE_W - 2} height={SAMPLE_H - 2} rx={2} fill="currentColor" fillOpacity={sample.opacity} stroke="currentColor" strokeOpacity={0.35} />
      </svg>
    );
  }
  const dash = sample.dash ? sample.dash.map((d) => d * SAMPLE_PX_PER_DEG).join(' ') : undefined;
  const x1 = sample.kind === 'paran' ? 12 : 1;
  return (
    <svg className="legend-sample" width={SAMPLE_W} height={SAMPLE_H} aria-hidden focusable={false}>
      <line x1={x1} y1={mid} x2={SAMPLE_W - 1} y2={mid} stroke={sample.kind === 'line' && sample.color ? sample.color : 'currentColor'} strokeWidth={sample.width} strokeDasharray={dash} strokeOpacity={sample.kind === 'line' ? sample.opacity : 1} />
      {sample.kind === 'paran' && <ParanDot c={mid} r={4.5} />}
    </svg>
  );
}

export interface LegendProps {
  legend: LegendModel;
  collapsed: boolean;
  onCollapsedChange: (collapsed: boolean) => void;
}

export function Legend({ legend, collapsed, onCollapsedChange }: LegendProps) {
  const bodyId = useId();
  const { theme } = useTheme();
  if (isEmptyLegend(legend)) return null;
  return (
    <section className="map-legend" aria-label="Legend" data-view="legend" data-collapsed={collapsed}>
      <button type="button" className="legend-toggle" aria-expanded={!collapsed} aria-controls={bodyId} onClick={() => onCollapsedChange(!collapsed)}>
        <span>Legend</span>
        <Icon icon={collapsed ? ChevronUp : ChevronDown} />
      </button>
      <div id={bodyId} className="legend-body" hidden={collapsed}>
        {legend.bodies.length > 0 && (
          <ul className="legend-bodies" aria-label="Bodies">
            {legend.bodies.map((b) => (
              <li key={b.planet} data-planet={b.planet} data-color={b.color}>
                <span className="legend-swatch" style={{ background: b.color }} aria-hidden />
                <span className="legend-glyph" style={{ color: bodyInkColor(b.planet, theme, b.color), fontFamily: GLYPH_FONT }} aria-hidden>
                  {b.glyph + '\uFE0E'}
                </span>
                <span className="legend-name">{b.name}</span>
              </li>
            ))}
          </ul>
        )}
        {legend.lines.length + legend.layers.length > 0 && (
          <ul className="legend-styles" aria-label="Line styles">
            {[...legend.lines, ...legend.layers].map((s) => (
              <li key={s.key} data-style={s.key}>
                <Sample sample={s.sample} />
                <span>{s.label}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}
