// The globe's surface, drawn offline from the shipped base map (Natural Earth 1:50m TopoJSON):
// ocean, land, country borders, coastlines and a 15° graticule on an equirectangular canvas.
import { feature, mesh } from 'topojson-client';
import type { WorldCollection, WorldTopology } from './topology';
import type { Geometry, MultiLineString, Position } from 'geojson';

export const BASE_MAP_URL = '/data/world-50m.topo.json';

export const SURFACE_COLORS = {
  ocean: '#0b1e3a',
  land: '#1f3b2f',
  border: 'rgba(200, 220, 230, 0.35)',
  coast: 'rgba(210, 235, 245, 0.8)',
  graticule: 'rgba(160, 190, 220, 0.18)',
};

type Ctx = Pick<CanvasRenderingContext2D, 'beginPath' | 'moveTo' | 'lineTo' | 'closePath' | 'fill' | 'stroke'> & {
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
};

const project = (w: number, h: number) => ([lng, lat]: Position): [number, number] => [((lng! + 180) / 360) * w, ((90 - lat!) / 180) * h];

/** Traces a ring or line, lifting the pen where it jumps across the antimeridian. */
function trace(ctx: Ctx, coords: Position[], w: number, h: number, close: boolean) {
  const p = project(w, h);
  coords.forEach((c, i) => {
    const [x, y] = p(c);
    const prev = coords[i - 1];
    if (i === 0 || (prev && Math.abs(prev[0]! - c[0]!) > 180)) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  });
  if (close) ctx.closePath();
}

function drawGeometry(ctx: Ctx, g: Geometry, w: number, h: number) {
  if (g.type === 'Polygon') g.coordinates.forEach((r) => trace(ctx, r, w, h, true));
  else if (g.type === 'MultiPolygon') g.coordinates.forEach((poly) => poly.forEach((r) => trace(ctx, r, w, h, true)));
  else if (g.type === 'MultiLineString') g.coordinates.forEach((l) => trace(ctx, l, w, h, false));
  else if (g.type === 'LineString') trace(ctx, g.coordinates, w, h, false);
}

export interface BaseMapLayers {
  land: Geometry[];
  borders: MultiLineString;
  coast: MultiLineString;
}

/** Land polygons, interior borders and coastlines from the world-atlas topology. */
export function baseMapLayers(topology: WorldTopology): BaseMapLayers {
  const countries = topology.objects.countries as WorldCollection;
  const land = topology.objects.land as WorldCollection;
  return {
    land: feature(topology, land).features.map((f) => f.geometry),
    borders: mesh(topology, countries, (a, b) => a !== b),
    coast: mesh(topology, land),
  };
}

export function drawBaseMap(ctx: Ctx, w: number, h: number, layers: BaseMapLayers | null): void {
  ctx.fillStyle = SURFACE_COLORS.ocean;
  ctx.beginPath();
  ctx.moveTo(0, 0);
  ctx.lineTo(w, 0);
  ctx.lineTo(w, h);
  ctx.lineTo(0, h);
  ctx.closePath();
  ctx.fill();
  ctx.strokeStyle = SURFACE_COLORS.graticule;
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let lng = -180; lng <= 180; lng += 15) trace(ctx, [[lng, -90], [lng, 90]], w, h, false);
  for (let lat = -75; lat <= 75; lat += 15) trace(ctx, [[-180, lat], [180, lat]], w, h, false);
  ctx.stroke();
  if (!layers) return;
  ctx.fillStyle = SURFACE_COLORS.land;
  ctx.beginPath();
  layers.land.forEach((g) => drawGeometry(ctx, g, w, h));
  ctx.fill('evenodd' as never);
  ctx.strokeStyle = SURFACE_COLORS.border;
  ctx.lineWidth = 1;
  ctx.beginPath();
  drawGeometry(ctx, layers.borders, w, h);
  ctx.stroke();
  ctx.strokeStyle = SURFACE_COLORS.coast;
  ctx.lineWidth = 1.5;
  ctx.beginPath();
  drawGeometry(ctx, layers.coast, w, h);
  ctx.stroke();
}

/** Fetches the base map and draws the surface canvas; without the map file, ocean and graticule only. */
export async function renderSurface(width = 4096, fetchImpl: typeof fetch = fetch): Promise<{ canvas: HTMLCanvasElement; mapLoaded: boolean }> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = width / 2;
  const ctx = canvas.getContext('2d');
  let layers: BaseMapLayers | null = null;
  try {
    const res = await fetchImpl(BASE_MAP_URL);
    if (res.ok) layers = baseMapLayers((await res.json()) as WorldTopology);
  } catch {
    layers = null;
  }
  if (ctx) drawBaseMap(ctx as unknown as Ctx, canvas.width, canvas.height, layers);
  return { canvas, mapLoaded: layers !== null };
}
