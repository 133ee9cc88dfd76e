// The North Indian diamond and the South Indian grid of a sidereal chart, with the active
// planet's graha and rashi drishti (hover, or click to pin).
import { forwardRef, useMemo, useState, type ReactNode } from 'react';
import { GLYPH_FONT, bodyInkColor, planetGlyph } from '../shared/bodies';
import { VEDIC_ASC_COLOR, VEDIC_THEME } from '../shared/theme';
import { aspectDef, findAspects } from './aspects';
import { SIGNS, signName } from './format';
import { arrowHead, ascendantSign, grahaDrishti, houseOfSign, NORTH_HOUSES, northRow, rashiDrishti, SOUTH_CELLS, signColor, signOfHouse, southCentreCross, southGrid, southPlanetPlaces, vedicSign, type VedicBody } from './vedic';

export interface VedicChartProps {
  layout: 'northIndian' | 'southIndian';
  natalPositions: readonly VedicBody[];
  ascendant: number;
  zodiacType?: string;
  ayanamsa?: number | null | undefined;
  size?: number;
  isDark?: boolean;
}

const VS15 = '\uFE0E';

type Spot = { planet: string; x: number; y: number };

export const VedicChart = forwardRef<SVGSVGElement, VedicChartProps>(function VedicChart({ layout, natalPositions, ascendant, zodiacType = 'sidereal', ayanamsa, size = 300, isDark = false }, ref) {
  const [hover, setHover] = useState<string | null>(null);
  const [pinned, setPinned] = useState<string | null>(null);
  const active = pinned ?? hover;
  const theme = VEDIC_THEME[layout][isDark ? 'dark' : 'light'];
  const mode = isDark ? 'dark' : 'light';
  const A = ascendantSign(ascendant);
  const placed = useMemo(() => natalPositions.map((p) => ({ planet: p.planet, sign: vedicSign(p.longitude, zodiacType, ayanamsa) })), [natalPositions, zodiacType, ayanamsa]);
  const sidereal = zodiacType === 'sidereal';
  const graha = useMemo(() => (sidereal ? grahaDrishti(placed) : []), [placed, sidereal]);
  const rashi = useMemo(() => (sidereal ? rashiDrishti(placed) : []), [placed, sidereal]);
  const western = useMemo(() => (sidereal ? [] : findAspects(natalPositions.map((p) => ({ planet: p.planet, longitude: p.longitude })))), [natalPositions, sidereal]);

  // where each planet stands, and the drawing of the layout's frame and labels
  const spots: Spot[] = [];
  const frame: ReactNode[] = [];
  const c = size / 2;
  let planetFont: number;
  let hitSize: number;
  if (layout === 'northIndian') {
    const h = (size - 16) / 2;
    const numberFont = Math.max(9, 0.035 * size);
    planetFont = Math.max(14, 0.055 * size);
    hitSize = Math.max(20, 0.07 * size);
    const L = c - h;
    const Rr = c + h;
    frame.push(
      <rect key="frame" x={L} y={L} width={2 * h} height={2 * h} fill={theme.bg} stroke={theme.border} strokeWidth={1.5} />,
      <line key="d1" x1={L} y1={L} x2={Rr} y2={Rr} stroke={theme.border} strokeWidth={0.75} />,
      <line key="d2" x1={Rr} y1={L} x2={L} y2={Rr} stroke={theme.border} strokeWidth={0.75} />,
      <polygon key="diamond" points={`${c},${L} ${Rr},${c} ${c},${Rr} ${L},${c}`} fill="none" stroke={theme.border} strokeWidth={0.75} />,
      <text key="asc" x={c} y={L - 3} fontSize={numberFont * 0.9} fontWeight={700} fill={VEDIC_ASC_COLOR[mode]} textAnchor="middle">
        ASC
      </text>,
    );
    NORTH_HOUSES.forEach((o, i) => {
      const k = i + 1;
      const s = signOfHouse(k, A);
      const icon = Math.max(11, 0.05 * size) * 1.2;
      frame.push(
        <text key={`n${k}`} data-house={k} x={c + o.number[0] * h} y={c + o.number[1] * h} fontSize={numberFont} fontWeight={k % 3 === 1 ? 600 : 400} fill={theme.text} textAnchor="middle" dominantBaseline="central">
          {k}
        </text>,
        <text key={`s${k}`} data-house-sign={signName(s)} x={c + o.sign[0] * h} y={c + o.sign[1] * h} fontSize={icon * 0.8} fontFamily={GLYPH_FONT} fill={signColor(s, isDark)} opacity={0.85} textAnchor="middle" dominantBaseline="central">
          {SIGNS[s]!.glyph + VS15}
        </text>,
      );
      const here = placed.filter((p) => p.sign === s);
      // a row that would run past the frame (the narrow side houses) is slid back inside it
      const xs = northRow(here.length, size).map((dx) => c + o.planets[0] * h + dx);
      const pad = planetFont * 0.6;
      const slide = xs.length ? Math.max(0, L + pad - Math.min(...xs)) - Math.max(0, Math.max(...xs) - (Rr - pad)) : 0;
      xs.forEach((x, j) => spots.push({ planet: here[j]!.planet, x: x + slide, y: c + o.planets[1] * h }));
    });
  } else {
    const g = southGrid(size);
    planetFont = g.planetFont;
    hitSize = g.hit;
    frame.push(<rect key="frame" x={g.margin} y={g.margin} width={g.side} height={g.side} rx={2} fill={theme.bg} stroke={theme.border} strokeWidth={1.5} />);
    for (let i = 1; i < 4; i++) {
      const v = g.margin + i * g.cell;
      frame.push(
        <line key={`v${i}`} x1={v} y1={g.margin} x2={v} y2={g.margin + g.side} stroke={theme.border} strokeWidth={0.75} />,
        <line key={`h${i}`} x1={g.margin} y1={v} x2={g.margin + g.side} y2={v} stroke={theme.border} strokeWidth={0.75} />,
      );
    }
    southCentreCross(g).forEach(([x1, y1, x2, y2], i) => frame.push(<line key={`x${i}`} data-view="centre-cross" x1={x1} y1={y1} x2={x2} y2={y2} stroke={theme.border} strokeWidth={0.5} opacity={0.5} />));
    SOUTH_CELLS.forEach(([row, col], s) => {
      const x = g.margin + col * g.cell;
      const y = g.margin + row * g.cell;
      const isAsc = s === A;
      if (isAsc) frame.push(<rect key={`a${s}`} x={x + 1} y={y + 1} width={g.cell - 2} height={g.cell - 2} rx={1} fill={theme.ascCell ?? 'none'} />);
      frame.push(
        <text key={`s${s}`} data-sign-cell={signName(s)} x={x + 3} y={y + 3} fontSize={g.iconBase * 1.2 * 0.8} fontFamily={GLYPH_FONT} fill={signColor(s, isDark)} opacity={0.8} dominantBaseline="hanging">
          {SIGNS[s]!.glyph + VS15}
        </text>,
        <text key={`h${s}`} x={x + g.cell - 4} y={y + g.numberFont + 3} fontSize={g.numberFont} fontWeight={isAsc ? 700 : 400} fill={theme.text} textAnchor="end">
          {houseOfSign(s, A)}
        </text>,
      );
      if (isAsc)
        frame.push(
          <text key="asc" x={x + g.cell / 2} y={y + g.cell - 4} fontSize={g.numberFont} fontWeight={700} fill={VEDIC_ASC_COLOR[mode]} textAnchor="middle">
            ASC
          </text>,
        );
      const here = placed.filter((p) => p.sign === s);
      southPlanetPlaces(here.length, x, y, g).forEach((q, j) => spots.push({ planet: here[j]!.planet, ...q }));
    });
  }

  const at = new Map(spots.map((s) => [s.planet, s]));
  const lines: ReactNode[] = [];
  if (active) {
    for (const a of western.filter((w) => w.planet1 === active || w.planet2 === active)) {
      const p = at.get(a.planet1)!;
      const q = at.get(a.planet2)!;
      const def = aspectDef(a.type);
      lines.push(
        <g key={`w${a.planet1}${a.planet2}`} data-line="western">
          <line x1={p.x} y1={p.y} x2={q.x} y2={q.y} stroke={def[mode]} strokeWidth={1.5} strokeLinecap="round" opacity={0.75} />
          {size >= 250 && (
            <text x={(p.x + q.x) / 2} y={(p.y + q.y) / 2 - 4} fontSize={0.025 * size} fontWeight={600} fill={def[mode]} textAnchor="middle" fontFamily={GLYPH_FONT}>
              {def.symbol}
            </text>
          )}
        </g>,
      );
    }
    for (const r of rashi.filter((x) => x.fromPlanet === active)) {
      const p = at.get(r.fromPlanet)!;
      const q = at.get(r.toPlanet)!;
      lines.push(
        <g key={`r${r.toPlanet}`} data-line="rashi">
          <line x1={p.x} y1={p.y} x2={q.x} y2={q.y} stroke={r.color[mode]} strokeWidth={1.2} strokeDasharray="3 4" opacity={0.55} />
          {size >= 280 && (
            <text x={(p.x + q.x) / 2} y={(p.y + q.y) / 2 + 8} fontSize={0.02 * size} fontStyle="italic" opacity={0.7} fill={r.color[mode]} textAnchor="middle">
              rashi
            </text>
          )}
        </g>,
      );
    }
    for (const d of graha.filter((x) => x.fromPlanet === active)) {
      const p = at.get(d.fromPlanet)!;
      const q = at.get(d.toPlanet)!;
      const head = arrowHead(p.x, p.y, q.x, q.y);
      lines.push(
        <g key={`g${d.toPlanet}${d.drishtiType}`} data-line="graha" data-drishti={d.drishtiType} data-to={d.toPlanet}>
          <line x1={p.x} y1={p.y} x2={q.x} y2={q.y} stroke={d.color[mode]} strokeWidth={1.8} opacity={0.8} />
          {head && <polygon points={head.map(([x, y]) => `${x},${y}`).join(' ')} fill={d.color[mode]} opacity={0.8} />}
          {size >= 250 && (
            <text x={(p.x + q.x) / 2} y={(p.y + q.y) / 2 - 4} fontSize={0.025 * size} fontWeight={600} fill={d.color[mode]} textAnchor="middle">
              {d.drishtiType}
            </text>
          )}
        </g>,
      );
    }
  }

  return (
    <svg ref={ref} xmlns="http://www.w3.org/2000/svg" width={size} height={size} viewBox={`0 0 ${size} ${size}`} overflow="visible" role="img" aria-label={layout === 'northIndian' ? 'North Indian chart' : 'South Indian chart'} data-view={layout === 'northIndian' ? 'north-indian-chart' : 'south-indian-chart'} onClick={() => setPinned(null)}>
      {frame}
      <g data-layer="drishti">{lines}</g>
      <g data-layer="planets">
        {spots.map((s) => {
          const on = active === s.planet;
          return (
            <g
              key={s.planet}
              data-planet={s.planet}
              role="button"
              aria-label={s.planet}
              aria-pressed={pinned === s.planet}
              opacity={active && !on ? 0.4 : 1}
              style={{ cursor: 'pointer' }}
              onMouseEnter={() => setHover(s.planet)}
              onMouseLeave={() => setHover(null)}
              onClick={(e) => {
                e.stopPropagation();
                setPinned((p) => (p === s.planet ? null : s.planet));
              }}
            >
              <rect x={s.x - hitSize / 2} y={s.y - hitSize / 2} width={hitSize} height={hitSize} fill="transparent" />
              <text x={s.x} y={s.y} fontSize={planetFont * (on ? 1.15 : 1)} fontWeight={on ? 700 : 400} fontFamily={GLYPH_FONT} fill={bodyInkColor(s.planet, mode)} textAnchor="middle" dominantBaseline="central">
                {planetGlyph(s.planet) + VS15}
              </text>
            </g>
          );
        })}
      </g>
    </svg>
  );
});
