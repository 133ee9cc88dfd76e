// Files the studio exports beside the report: the visible lines as GeoJSON (the features the
// command line's `lines --format geojson` writes), the scout rankings as CSV (the columns of
// `scout --format csv`), and the globe as a PNG image.
import type { LatLng, LocalSpaceLine, PlanetaryLine } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import { CATEGORIES, type ScoutResults } from '../../scout/types';
import { csvCell } from '../../shared/safeText';

type Position = [lng: number, lat: number];
type LineGeometry = { type: 'LineString'; coordinates: Position[] } | { type: 'MultiLineString'; coordinates: Position[][] };
type Geometry = LineGeometry | { type: 'Point'; coordinates: Position };
export interface Feature {
  type: 'Feature';
  geometry: Geometry;
  properties: Record<string, string | number | null>;
}
export interface FeatureCollection {
  type: 'FeatureCollection';
  features: Feature[];
}

/**
 * A drawn path as GeoJSON pieces: non-finite points are dropped; a jump across ±180° ends the
 * piece on one edge and starts the next on the other (latitude interpolated); a horizon curve
 * (ASC, DSC) also breaks where it jumps more than 60° in latitude or 90° in longitude. Pieces
 * of fewer than two points are dropped.
 */
export function splitPath(points: readonly LatLng[], horizonCurve: boolean): LatLng[][] {
  const pieces: LatLng[][] = [[]];
  const closePiece = () => {
    if (pieces[pieces.length - 1]!.length < 2) pieces[pieces.length - 1] = [];
    else pieces.push([]);
  };
  let prev: LatLng | null = null;
  for (const p of points) {
    if (!Number.isFinite(p[0]) || !Number.isFinite(p[1])) continue;
    if (prev) {
      const dlng = p[1] - prev[1];
      if (horizonCurve && (Math.abs(p[0] - prev[0]) > 60 || Math.abs(dlng) > 90)) {
        closePiece();
      } else if (Math.abs(dlng) > 180) {
        const edge = dlng < 0 ? 180 : -180;
        const unwrapped = p[1] + (dlng < 0 ? 360 : -360);
        const t = (edge - prev[1]) / (unwrapped - prev[1]);
        const lat = prev[0] + t * (p[0] - prev[0]);
        pieces[pieces.length - 1]!.push([lat, edge]);
        closePiece();
        pieces[pieces.length - 1]!.push([lat, -edge]);
      }
    }
    pieces[pieces.length - 1]!.push(p);
    prev = p;
  }
  if (pieces[pieces.length - 1]!.length < 2) pieces.pop();
  return pieces;
}

const position = ([lat, lng]: LatLng): Position => [lng, lat];

function lineGeometry(points: readonly LatLng[], horizonCurve: boolean): LineGeometry | null {
  const pieces = splitPath(points, horizonCurve);
  if (pieces.length === 0) return null;
  if (pieces.length === 1) return { type: 'LineString', coordinates: pieces[0]!.map(position) };
  return { type: 'MultiLineString', coordinates: pieces.map((p) => p.map(position)) };
}

const isHorizon = (angle: string) => angle === 'ASC' || angle === 'DSC';

/** The lines the globe shows as one FeatureCollection: planetary, aspect and paran lines (a
 *  paran as its whole latitude circle every 5°), zenith points, then local-space lines. A
 *  paran's or zenith point's colour is its planet's line colour among `planetaryLines`. */
export function linesGeoJson(visible: VisibleLines, planetaryLines: readonly PlanetaryLine[]): FeatureCollection {
  const features: Feature[] = [];
  const colorOf = (planet: string) => planetaryLines.find((l) => l.planet === planet)?.color ?? '';
  const add = (geometry: Geometry | null, properties: Feature['properties']) => {
    if (geometry) features.push({ type: 'Feature', geometry, properties });
  };
  for (const l of visible.planetary)
    add(lineGeometry(l.points, isHorizon(l.lineType)), {
      kind: 'planetary',
      planet: l.planet,
      angle: l.lineType,
      aspect: null,
      color: l.color,
      // how the line was drawn (a record without them was drawn the classical way)
      lines_of: l.linesOf ?? 'mundo',
      horizon: l.horizon ?? 'geometric',
    });
  for (const l of visible.aspects)
    add(lineGeometry(l.points, isHorizon(l.angle)), { kind: 'aspect', planet: l.planet, angle: l.angle, aspect: `${l.aspectType}${l.direction}`, color: l.color });
  for (const p of visible.parans) {
    const circle = Array.from({ length: 73 }, (_, i): LatLng => [p.latitude, -180 + 5 * i]);
    add(lineGeometry(circle, false), {
      kind: 'paran',
      planet: p.planet1,
      angle: p.angle1,
      planet2: p.planet2,
      angle2: p.angle2,
      aspect: null,
      latitude: p.latitude,
      longitude: p.longitude ?? null,
      color: colorOf(p.planet1),
    });
  }
  for (const z of visible.zenith) {
    if (!Number.isFinite(z.latitude) || !Number.isFinite(z.longitude)) continue;
    add({ type: 'Point', coordinates: [z.longitude, z.latitude] }, { kind: 'zenith', planet: z.planet, angle: 'MC', aspect: null, declination: z.declination, color: colorOf(z.planet) });
  }
  for (const l of visible.localSpace as LocalSpaceLine[])
    add(lineGeometry(l.points, false), { kind: 'localspace', planet: l.planet, azimuth: l.azimuth, altitude: l.altitude, direction: l.direction, color: l.color });
  return { type: 'FeatureCollection', features };
}

export const SCOUT_CSV_HEADER =
  'category,rank,city_name,country,admin1,latitude,longitude,population,benefit_score,intensity_score,volatility_score,mixed_flag,nature,top_influences';

/** A CSV field: quoted when it holds a comma, a quote or a line break; never a formula. */
export const csvField = (s: string): string => csvCell(s);
const num = (x: number) => (Number.isFinite(x) ? String(x) : '');

/** "… 120 km away" → 120; the studio keeps an influence's distance in its description. */
const influenceKm = (description: string) => /(-?\d+(?:\.\d+)?)\s*km/.exec(description)?.[1] ?? '';

/**
 * The scout's category rankings as CSV, one row per city and category in the engine's category
 * order, ranked as the studio lists them (beneficial cities by score, best first, then the
 * challenging ones, worst first). Null when the scout has no category result yet.
 */
export function scoutCsv(results: ScoutResults): string | null {
  const rows: string[] = [];
  let any = false;
  for (const category of CATEGORIES) {
    const r = results.categories[category];
    if (!r) continue;
    any = true;
    const all = r.countries.flatMap((c) => c.locations);
    const good = all.filter((l) => l.nature !== 'challenging').sort((a, b) => b.benefitScore - a.benefitScore);
    const bad = all.filter((l) => l.nature === 'challenging').sort((a, b) => a.benefitScore - b.benefitScore);
    [...good, ...bad].forEach((l, i) => {
      const top = l.influences.map((t) => `${t.planet}/${t.lineType}/${influenceKm(t.description)}`).join(' ');
      rows.push(
        [
          category,
          String(i + 1),
          csvField(l.city.name),
          csvField(l.city.country),
          csvField(l.city.admin1 ?? ''),
          num(l.city.lat),
          num(l.city.lng),
          l.city.population > 0 ? String(Math.round(l.city.population)) : '',
          num(l.benefitScore),
          num(l.intensityScore),
          num(l.volatilityScore),
          l.mixedFlag ? 'true' : 'false',
          l.nature,
          csvField(top),
        ].join(','),
      );
    });
  }
  return any ? `${SCOUT_CSV_HEADER}\n${rows.map((r) => `${r}\n`).join('')}` : null;
}

const pad2 = (n: number) => String(n).padStart(2, '0');
const utcDate = (d: Date) => `${d.getUTCFullYear()}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())}`;
export const exportFileNames = (now: Date) => ({
  lines: `astrocartography-lines-${utcDate(now)}.geojson`,
  scout: `astrocartography-scout-${utcDate(now)}.csv`,
  globe: `astrocartography-globe-${utcDate(now)}.png`,
});

export { downloadFile } from '../../shared/download';

/** The globe's picture as PNG, over the globe view's background colour (the drawing is
 *  transparent around the globe); null without a drawn globe. */
export async function globePng(root: ParentNode = document): Promise<Blob | null> {
  const host = root.querySelector<HTMLElement>('[data-view="globe"]');
  const canvas = host?.querySelector('canvas');
  if (!host || !canvas || canvas.width === 0 || canvas.height === 0) return null;
  const out = document.createElement('canvas');
  out.width = canvas.width;
  out.height = canvas.height;
  const ctx = out.getContext('2d');
  if (!ctx) return null;
  const bg = getComputedStyle(host).backgroundColor;
  ctx.fillStyle = bg && bg !== 'rgba(0, 0, 0, 0)' && bg !== 'transparent' ? bg : '#05050a';
  ctx.fillRect(0, 0, out.width, out.height);
  ctx.drawImage(canvas, 0, 0);
  return new Promise((resolve) => out.toBlob((b) => resolve(b), 'image/png'));
}
