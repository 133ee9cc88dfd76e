// The flat map as a standalone SVG document: vector paths in the globe's colours and dashes,
// labels and the legend as text (every text and attribute escaped). Plain SVG 1.1 colours
// (#rrggbb with an opacity), so other programs read it as the studio shows it.
import { SURFACE_COLORS } from '../globe/baseMap';
import type { Legend } from '../layers/legend';
import { GLYPH_FONT } from '../../shared/bodies';
import { colorParts, type FlatMap } from './mapPaths';
import { clipText, displayName, xmlText } from '../../shared/safeText';

export interface SvgOptions {
  /** the heading over the map (the person's name) and the lines under it */
  title?: string;
  subtitle?: readonly string[];
  legend?: Legend | null;
  /** the output's pixel width (the map scales to it); the map's own width when omitted */
  width?: number;
  /** only this rectangle of the map (its pixels, under any title) is shown: a regional map */
  view?: MapView;
}

export interface MapView {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Text for the document (markup escaped, characters XML cannot hold dropped). */
export const escapeXml = xmlText;
/** The heading's room on the sheet; the whole name stays in the document's title. */
const TITLE_CHARS = 90;
const LABEL_CHARS = 48;

const paint = (kind: 'fill' | 'stroke', color: string) => {
  const { hex, opacity } = colorParts(color);
  return `${kind}="${hex}"${opacity < 1 ? ` ${kind}-opacity="${opacity}"` : ''}`;
};
const num = (v: number) => (Math.round(v * 100) / 100).toString();
const TEXT_FONT = "system-ui, 'Noto Sans', sans-serif";

const HEADER_H = 56;
const LEGEND_ROW = 16;

function legendBlock(legend: Legend, x: number, y: number): { svg: string; height: number } {
  const rows: string[] = [];
  let cy = y + 18;
  rows.push(`<text x="${num(x + 10)}" y="${num(cy)}" font-weight="600">Legend</text>`);
  for (const b of legend.bodies) {
    cy += LEGEND_ROW;
    rows.push(
      `<line x1="${num(x + 10)}" y1="${num(cy - 4)}" x2="${num(x + 34)}" y2="${num(cy - 4)}" stroke="${colorParts(b.color).hex}" stroke-width="3"/>` +
        `<text x="${num(x + 40)}" y="${num(cy)}"><tspan font-family="${escapeXml(GLYPH_FONT)}" fill="${colorParts(b.color).hex}">${escapeXml(b.glyph)}</tspan> ${escapeXml(b.name)}</text>`,
    );
  }
  for (const s of [...legend.lines, ...legend.layers]) {
    cy += LEGEND_ROW;
    const sample = s.sample;
    const dash = sample.kind !== 'band' && sample.dash ? ` stroke-dasharray="${sample.dash.map((d) => num(d * 1.5)).join(' ')}"` : '';
    const mark =
      sample.kind === 'band'
        ? `<rect x="${num(x + 10)}" y="${num(cy - 9)}" width="24" height="9" fill="#ffffff" fill-opacity="${sample.opacity}" stroke="#ffffff" stroke-opacity="0.35"/>`
        : `<line x1="${num(x + 10)}" y1="${num(cy - 4)}" x2="${num(x + 34)}" y2="${num(cy - 4)}" ${paint('stroke', (sample.kind === 'line' && sample.color) || '#ffffff')} stroke-width="${num(sample.width)}"${dash}${sample.kind === 'line' && sample.opacity < 1 ? ` opacity="${sample.opacity}"` : ''}/>`;
    rows.push(`${mark}<text x="${num(x + 40)}" y="${num(cy)}">${escapeXml(s.label)}</text>`);
  }
  const height = cy - y + 10;
  return { svg: `<g class="legend" font-size="11" fill="#e5e7eb"><rect x="${num(x)}" y="${num(y)}" width="150" height="${num(height)}" rx="6" fill="#0f172a" fill-opacity="0.85"/>${rows.join('')}</g>`, height };
}

/** The whole map as an SVG document string. */
export function writeMapSvg(map: FlatMap, o: SvgOptions = {}): string {
  const header = o.title ? HEADER_H : 0;
  const w = map.width;
  const h = map.height + header;
  const box = o.view ?? { x: 0, y: 0, width: w, height: h - header };
  const vx = box.x;
  const vy = o.view ? box.y + header : 0;
  const vw = box.width;
  const vh = o.view ? box.height : h;
  const outW = o.width ?? vw;
  const outH = (outW / vw) * vh;
  const parts: string[] = [];
  parts.push(
    `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${num(outW)}" height="${num(outH)}" viewBox="${num(vx)} ${num(vy)} ${num(vw)} ${num(vh)}" font-family="${escapeXml(TEXT_FONT)}">`,
  );
  const title = o.title ? displayName(o.title) : '';
  if (title) parts.push(`<title>${escapeXml(title)}</title>`);
  parts.push(`<rect x="${num(Math.min(0, vx))}" y="${num(Math.min(0, vy))}" width="${num(Math.max(w, vx + vw) - Math.min(0, vx))}" height="${num(Math.max(h, vy + vh) - Math.min(0, vy))}" fill="#0e0f12"/>`);
  if (o.title) {
    parts.push(`<text x="16" y="24" font-size="18" font-weight="600" fill="#f3f4f6">${escapeXml(clipText(title, TITLE_CHARS))}</text>`);
    if (o.subtitle?.length) parts.push(`<text x="16" y="44" font-size="12" fill="#9ca3af">${escapeXml(o.subtitle.join(' · '))}</text>`);
  }
  parts.push(`<g class="map" transform="translate(0 ${header})">`);
  const b = map.base;
  parts.push(`<path class="outline" d="${b.outline}" ${paint('fill', SURFACE_COLORS.ocean)}/>`);
  if (b.land) parts.push(`<path class="land" d="${b.land}" ${paint('fill', SURFACE_COLORS.land)} fill-rule="evenodd"/>`);
  parts.push(`<path class="graticule" d="${b.graticule}" fill="none" ${paint('stroke', SURFACE_COLORS.graticule)} stroke-width="1"/>`);
  if (b.borders) parts.push(`<path class="borders" d="${b.borders}" fill="none" ${paint('stroke', SURFACE_COLORS.border)} stroke-width="0.6"/>`);
  if (b.coast) parts.push(`<path class="coast" d="${b.coast}" fill="none" ${paint('stroke', SURFACE_COLORS.coast)} stroke-width="0.8"/>`);
  parts.push('<g class="bands">');
  for (const a of map.bands) parts.push(`<path d="${a.d}" fill="${a.color}" fill-opacity="${a.opacity}"/>`);
  parts.push('</g><g class="lines" fill="none" stroke-linecap="round" stroke-linejoin="round">');
  for (const p of map.paths) {
    if (!p.d) continue;
    const dash = p.dash ? ` stroke-dasharray="${num(p.dash[0])} ${num(p.dash[1])}"` : '';
    const op = p.opacity < 1 ? ` stroke-opacity="${p.opacity}"` : '';
    parts.push(`<path data-id="${escapeXml(p.id)}" data-type="${escapeXml(p.source.type)}" d="${p.d}" stroke="${p.color}"${op} stroke-width="${num(p.width)}"${dash}/>`);
  }
  parts.push('</g><g class="rings" fill="none">');
  for (const r of map.rings) if (r.d) parts.push(`<path data-id="${escapeXml(r.id)}" d="${r.d}Z" stroke="${r.color}" stroke-opacity="${r.opacity}" stroke-width="${r.width}"/>`);
  parts.push('</g><g class="markers" font-size="11">');
  for (const m of map.markers) {
    if (m.radius > 0) {
      parts.push(`<circle cx="${num(m.x)}" cy="${num(m.y)}" r="${m.radius}" fill="${m.color}" stroke="#ffffff" stroke-width="1.5"/>`);
      if (m.second) parts.push(`<path d="M${num(m.x - m.radius * 0.7)} ${num(m.y + m.radius * 0.7)}L${num(m.x + m.radius * 0.7)} ${num(m.y - m.radius * 0.7)}A${m.radius} ${m.radius} 0 0 1 ${num(m.x - m.radius * 0.7)} ${num(m.y + m.radius * 0.7)}Z" fill="${m.second}"/>`);
    }
    if (m.label) {
      const dx = m.radius > 0 ? m.radius + 3 : 0;
      const anchor = m.radius > 0 ? 'start' : 'middle';
      parts.push(`<text x="${num(m.x + dx)}" y="${num(m.y + 4)}" text-anchor="${anchor}" fill="${m.radius > 0 ? '#ffffff' : m.color}" stroke="#0f172a" stroke-width="3" paint-order="stroke">${escapeXml(clipText(displayName(m.label, ''), LABEL_CHARS))}</text>`);
    }
  }
  parts.push('</g></g>');
  if (o.legend && (o.legend.bodies.length || o.legend.lines.length || o.legend.layers.length)) {
    const block = legendBlock(o.legend, vx + 10, vy + (o.view ? 0 : header) + 10);
    parts.push(block.svg);
  }
  parts.push('</svg>');
  return parts.join('');
}
