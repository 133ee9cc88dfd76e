// The Western wheel as one SVG: sign ring, houses, angles, planets and, for the hovered or
// selected planet, its aspects.
import { forwardRef, useMemo, useState } from 'react';
import { GLYPH_FONT, bodyInkColor, planetColor, planetGlyph } from '../shared/bodies';
import { ELEMENT_FILLS, WHEEL_THEME } from '../shared/theme';
import { aspectDash, aspectDef, aspectWidth, findAspects } from './aspects';
import { degreeText, SIGNS, signName } from './format';
import { angleMarks, chartAngle, houseMiddle, placePlanets, point, radii, wheelCusps, type WheelPlanet } from './wheel';

// the drawing's colours, one set per theme (kept with the palettes)
export { ELEMENT_FILLS, WHEEL_THEME } from '../shared/theme';

export interface ChartWheelProps {
  planets: readonly WheelPlanet[];
  ascendant: number;
  midheaven?: number | undefined;
  houseCusps?: readonly number[] | null | undefined;
  houseSystem?: string;
  size?: number;
  showHouses?: boolean;
  isDark?: boolean;
  onPlanetClick?: (planet: string, at: { sign: string; degree: number; house?: number | undefined }) => void;
  onSignClick?: (signName: string, signIndex: number) => void;
}

/** Ring sector between radii r0 < r1 from chart angle a0 to a1 (counter-clockwise). */
function sector(size: number, a0: number, a1: number, r0: number, r1: number): string {
  const p = (a: number, r: number) => point(size, a, r);
  const [o0, o1, i1, i0] = [p(a0, r1), p(a1, r1), p(a1, r0), p(a0, r0)];
  return `M${o0.x},${o0.y} A${r1},${r1} 0 0 0 ${o1.x},${o1.y} L${i1.x},${i1.y} A${r0},${r0} 0 0 1 ${i0.x},${i0.y} Z`;
}

const VS15 = '\uFE0E'; // text presentation, never the emoji

export const ChartWheel = forwardRef<SVGSVGElement, ChartWheelProps>(function ChartWheel(
  { planets, ascendant, midheaven, houseCusps, houseSystem = 'equal', size = 300, showHouses = true, isDark = false, onPlanetClick, onSignClick },
  ref,
) {
  const [hoverSign, setHoverSign] = useState<number | null>(null);
  const [hoverPlanet, setHoverPlanet] = useState<string | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const [tip, setTip] = useState<{ x: number; y: number; lines: string[] } | null>(null);
  const theme = isDark ? WHEEL_THEME.dark : WHEEL_THEME.light;
  const fills = isDark ? ELEMENT_FILLS.dark : ELEMENT_FILLS.light;
  const rr = radii(size);
  const c = size / 2;
  const H = houseCusps && houseCusps.length === 12 ? houseCusps[0]! : ascendant;
  const cusps = useMemo(() => wheelCusps(H, houseSystem, houseCusps), [H, houseSystem, houseCusps]);
  const cuspAngles = useMemo(() => (showHouses ? cusps.map((x) => chartAngle(x, H)) : []), [cusps, H, showHouses]);
  const placed = useMemo(() => placePlanets(planets.map((p) => ({ planet: p.planet, angle: chartAngle(p.longitude, H) })), cuspAngles, size), [planets, H, cuspAngles, size]);
  const byName = new Map(planets.map((p) => [p.planet, p]));
  const drawn = new Map(placed.map((p) => [p.planet, p]));
  const aspects = useMemo(() => {
    const order = [...placed].sort((a, b) => a.angle - b.angle).map((p) => byName.get(p.planet)!);
    return findAspects(order.map((p) => ({ planet: p.planet, longitude: p.longitude, speed: p.speed })));
  }, [placed]); // eslint-disable-line react-hooks/exhaustive-deps
  const active = hoverPlanet ?? selected;
  const fs = (k: number) => k * size;

  const planetTip = (p: WheelPlanet, x: number, y: number) =>
    setTip({
      x: Math.min(x + 10, size - 100),
      y: Math.max(y - 40, 5),
      lines: [p.planet, `${signName(p.signIndex)} ${degreeText(p.degreeInSign)}`, ...(p.house ? [`House ${p.house}`] : []), ...(p.retrograde ? ['Retrograde'] : [])],
    });

  return (
    <svg ref={ref} xmlns="http://www.w3.org/2000/svg" width={size} height={size} viewBox={`0 0 ${size} ${size}`} role="img" aria-label="Chart wheel" data-view="chart-wheel" className="chart-wheel" onMouseLeave={() => setTip(null)}>
      <circle cx={c} cy={c} r={rr.R} fill={theme.outer} stroke={theme.border} strokeWidth={1.25} />
      <g data-layer="signs">
        {SIGNS.map((s, i) => {
          const a0 = chartAngle(30 * i, H);
          const hovered = hoverSign === i;
          const mid = point(size, a0 + 15, 0.925 * rr.R);
          const icon = 0.048 * size;
          return (
            <g
              key={s.name}
              data-sign={s.name}
              opacity={hoverSign !== null && !hovered ? 0.6 : 1}
              style={{ cursor: onSignClick ? 'pointer' : 'default' }}
              onMouseEnter={(e) => {
                setHoverSign(i);
                const r = (e.currentTarget.ownerSVGElement ?? e.currentTarget).getBoundingClientRect();
                setTip({ x: Math.min(e.clientX - r.left + 10, size - 100), y: Math.max(e.clientY - r.top - 40, 5), lines: [s.name, `${s.element[0]!.toUpperCase()}${s.element.slice(1)} sign`] });
              }}
              onMouseLeave={() => {
                setHoverSign(null);
                setTip(null);
              }}
              onClick={() => onSignClick?.(s.name, i)}
            >
              <path d={sector(size, a0, a0 + 30, rr.signInner, rr.R)} fill={fills[s.element]} stroke={hovered ? theme.strong : theme.border} strokeWidth={hovered ? 1.8 : 0.9} style={hovered ? { filter: `drop-shadow(0 0 3px ${theme.glow})` } : undefined} />
              <text x={mid.x} y={mid.y - (hovered ? 4 : 0)} fontSize={icon} textAnchor="middle" dominantBaseline="central" fontFamily={GLYPH_FONT} fill={hovered ? theme.icon : theme.mutedIcon} opacity={hovered ? 1 : 0.82}>
                {s.glyph + VS15}
              </text>
              {hovered && size >= 200 && (
                <text x={mid.x} y={mid.y + 12} fontSize={fs(0.028)} textAnchor="middle" dominantBaseline="hanging" fill={theme.faint}>
                  {s.name}
                </text>
              )}
            </g>
          );
        })}
      </g>
      {showHouses && (
        <g data-layer="houses">
          {cusps.map((x, i) => {
            const a = chartAngle(x, H);
            const p0 = point(size, a, rr.inner);
            const p1 = point(size, a, rr.signInner);
            const angular = i % 3 === 0;
            return angular ? (
              <line key={`c${i}`} data-cusp={i + 1} x1={p0.x} y1={p0.y} x2={p1.x} y2={p1.y} stroke={theme.strong} strokeWidth={2.1} />
            ) : (
              <line key={`c${i}`} data-cusp={i + 1} x1={p0.x} y1={p0.y} x2={p1.x} y2={p1.y} stroke={theme.border} strokeWidth={1.2} strokeDasharray="2.5 2.5" strokeLinecap="round" />
            );
          })}
          {cusps.map((_, i) => {
            const q = point(size, chartAngle(houseMiddle(cusps, i), H), rr.houseNumber);
            const angular = i % 3 === 0;
            return (
              <text key={`n${i}`} x={q.x} y={q.y} fontSize={fs(0.035)} fontWeight={angular ? 700 : 600} fill={angular ? theme.text : theme.muted} textAnchor="middle" dominantBaseline="central">
                {i + 1}
              </text>
            );
          })}
        </g>
      )}
      <circle cx={c} cy={c} r={rr.inner} fill={theme.inner} stroke={theme.border} strokeWidth={1.1} />
      <g data-layer="aspects">
        {active &&
          aspects
            .filter((a) => a.planet1 === active || a.planet2 === active)
            .map((a) => {
              const def = aspectDef(a.type);
              const p = point(size, drawn.get(a.planet1)!.angle, rr.inner - 4);
              const q = point(size, drawn.get(a.planet2)!.angle, rr.inner - 4);
              const color = isDark ? def.dark : def.light;
              return (
                <g key={`${a.planet1}-${a.planet2}`} data-aspect={a.type} data-applying={a.applying}>
                  <line x1={p.x} y1={p.y} x2={q.x} y2={q.y} stroke={color} strokeWidth={aspectWidth(def, a.orb)} strokeDasharray={aspectDash(def.harmony)} opacity={Math.max(0.4, 1 - a.orb / def.orb)} />
                  {a.orb < 3 && size >= 250 && (
                    <text x={(p.x + q.x) / 2} y={(p.y + q.y) / 2} fontSize={fs(0.028)} fontFamily={GLYPH_FONT} fill={color} textAnchor="middle" dominantBaseline="central">
                      {def.symbol}
                    </text>
                  )}
                </g>
              );
            })}
      </g>
      <g data-layer="angles">
        {angleMarks(ascendant, midheaven, cusps).map((m) => {
          const q = point(size, chartAngle(m.longitude, H), rr.signInner - 8);
          return (
            <text key={m.label} data-angle={m.label} x={q.x} y={q.y} fontSize={fs(0.03)} fontWeight={600} fill={theme.muted} textAnchor="middle" dominantBaseline="central">
              {m.label}
            </text>
          );
        })}
      </g>
      <g data-layer="planets">
        {placed.map((pl) => {
          const p = byName.get(pl.planet)!;
          const q = point(size, pl.drawAngle, pl.radius);
          const tick = point(size, pl.angle, rr.signInner);
          const on = active === pl.planet;
          const color = planetColor(pl.planet);
          // the glyph is text: the body's colour that reads on this theme's disc
          const ink = bodyInkColor(pl.planet, isDark ? 'dark' : 'light');
          const moved = Math.abs(pl.drawAngle - pl.angle) > 0.5;
          return (
            <g
              key={pl.planet}
              data-planet={pl.planet}
              role="button"
              aria-label={`${pl.planet} ${signName(p.signIndex)} ${degreeText(p.degreeInSign)}`}
              style={{ cursor: 'pointer', transform: on ? 'scale(1.15)' : undefined, transformOrigin: `${q.x}px ${q.y}px`, transition: 'transform 0.15s' }}
              onMouseEnter={() => {
                setHoverPlanet(pl.planet);
                planetTip(p, q.x, q.y);
              }}
              onMouseLeave={() => {
                setHoverPlanet(null);
                setTip(null);
              }}
              onClick={() => {
                setSelected((s) => (s === pl.planet ? null : pl.planet));
                onPlanetClick?.(pl.planet, { sign: signName(p.signIndex), degree: p.degreeInSign, house: p.house });
              }}
              onTouchStart={(e) => {
                e.preventDefault();
                setSelected((s) => (s === pl.planet ? null : pl.planet));
                planetTip(p, q.x, q.y);
              }}
            >
              <line x1={tick.x} y1={tick.y} x2={moved ? q.x : tick.x} y2={moved ? q.y : tick.y} stroke={color} strokeWidth={0.8} opacity={0.7} />
              <circle cx={tick.x} cy={tick.y} r={1.5} fill={color} />
              <circle data-disc cx={q.x} cy={q.y} r={pl.disc} fill={theme.disc} stroke={color} strokeWidth={on ? 2.5 : pl.scale < 1 ? 1 : 1.5} style={on ? { filter: `drop-shadow(0 0 4px ${color})` } : undefined} />
              <text x={q.x} y={q.y} fontSize={Math.max(10, 1.6 * pl.disc)} fontFamily={GLYPH_FONT} fill={ink} opacity={0.92} textAnchor="middle" dominantBaseline="central">
                {planetGlyph(pl.planet) + VS15}
              </text>
            </g>
          );
        })}
      </g>
      {tip && (
        <g data-view="wheel-tooltip" pointerEvents="none">
          <rect x={tip.x} y={tip.y} width={90} height={60} rx={6} fill={theme.outer} stroke={theme.strong} />
          {tip.lines.map((l, i) => (
            <text key={i} x={tip.x + 6} y={tip.y + 14 + i * 13} fontSize={11} fontWeight={i === 0 ? 700 : 400} fill={i === 0 ? theme.text : theme.muted}>
              {l}
            </text>
          ))}
        </g>
      )}
    </svg>
  );
});
