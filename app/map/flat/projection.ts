// The flat map's projections, fitted into a width × height frame: the world (Mercator to ±80°)
// scaled to fit and centred, on a unit sphere. `lineatlas map` fits its PROJ projections the
// same way (cli/map/projection.cpp), so both put a point on the same pixel.
import {
  geoEqualEarthRaw,
  geoEquirectangularRaw,
  geoMercatorRaw,
  geoNaturalEarth1Raw,
  geoProjection,
  type GeoProjection,
  type GeoRawProjection,
} from 'd3-geo';
import { geoMollweideRaw, geoRobinsonRaw } from 'd3-geo-projection';

export const PROJECTIONS = ['equirectangular', 'mercator', 'robinson', 'naturalearth', 'equalearth', 'mollweide'] as const;
export type ProjectionName = (typeof PROJECTIONS)[number];

export const PROJECTION_TITLES: Record<ProjectionName, string> = {
  equirectangular: 'Equirectangular',
  mercator: 'Mercator',
  robinson: 'Robinson',
  naturalearth: 'Natural Earth',
  equalearth: 'Equal Earth',
  mollweide: 'Mollweide',
};

/** Mercator is cut here (its poles lie at infinity). */
export const MERCATOR_MAX_LATITUDE = 80;

const RAW: Record<ProjectionName, GeoRawProjection> = {
  equirectangular: geoEquirectangularRaw,
  mercator: geoMercatorRaw,
  robinson: geoRobinsonRaw,
  naturalearth: geoNaturalEarth1Raw,
  equalearth: geoEqualEarthRaw,
  mollweide: geoMollweideRaw,
};

export function isProjectionName(name: string): name is ProjectionName {
  return (PROJECTIONS as readonly string[]).includes(name);
}

export type Xy = [x: number, y: number];

export interface Frame {
  width: number;
  height: number;
  /** the frame's top left corner (default 0, 0) */
  left?: number;
  top?: number;
}

export interface FlatProjection {
  name: ProjectionName;
  /** 80 for Mercator, 90 otherwise */
  maxLatitude: number;
  /** pixels per unit of the sphere's radius */
  scale: number;
  centre: Xy;
  /** the d3 projection (for geoPath over the base map; Mercator clipped to its ±80° frame) */
  geo: GeoProjection;
  /** pixel of a point in degrees; null when the map does not show it */
  project(lng: number, lat: number): Xy | null;
  /** degrees [lng, lat] of a pixel; null off the map */
  invert(x: number, y: number): [lng: number, lat: number] | null;
}

const RAD = Math.PI / 180;

/** Longitude into [−180, 180], keeping ±180 as given. */
export function wrapLongitude(lng: number): number {
  if (lng >= -180 && lng <= 180) return lng;
  const w = (((lng + 180) % 360) + 360) % 360;
  return w - 180;
}

export function makeProjection(name: ProjectionName, frame: Frame): FlatProjection {
  const raw = RAW[name];
  const maxLatitude = name === 'mercator' ? MERCATOR_MAX_LATITUDE : 90;
  const halfWidth = raw(Math.PI, 0)[0];
  const halfHeight = raw(0, maxLatitude * RAD)[1];
  const scale = Math.min(frame.width / (2 * halfWidth), frame.height / (2 * halfHeight));
  const centre: Xy = [(frame.left ?? 0) + frame.width / 2, (frame.top ?? 0) + frame.height / 2];
  const geo = geoProjection(raw).scale(scale).translate(centre);
  if (name === 'mercator') {
    geo.clipExtent([
      [centre[0] - scale * halfWidth, centre[1] - scale * halfHeight],
      [centre[0] + scale * halfWidth, centre[1] + scale * halfHeight],
    ]);
  }
  const project = (lng: number, lat: number): Xy | null => {
    if (!Number.isFinite(lng) || !Number.isFinite(lat) || Math.abs(lat) > maxLatitude) return null;
    const [x, y] = raw(wrapLongitude(lng) * RAD, lat * RAD);
    return [centre[0] + scale * x, centre[1] - scale * y];
  };
  const invert = (x: number, y: number): [number, number] | null => {
    const back = raw.invert?.((x - centre[0]) / scale, (centre[1] - y) / scale);
    if (!back) return null;
    const lng = back[0] / RAD;
    const lat = back[1] / RAD;
    if (!Number.isFinite(lng) || !Number.isFinite(lat) || Math.abs(lng) > 180 + 1e-9 || Math.abs(lat) > maxLatitude + 1e-9) return null;
    // a pixel outside the world's outline inverts to a point that projects elsewhere
    const again = project(lng, lat);
    if (!again || Math.abs(again[0] - x) > 0.5 || Math.abs(again[1] - y) > 0.5) return null;
    return [lng, lat];
  };
  return { name, maxLatitude, scale, centre, geo, project, invert };
}
