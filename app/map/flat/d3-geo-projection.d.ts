// The parts of d3-geo-projection the flat map uses (the package ships no types).
declare module 'd3-geo-projection' {
  import type { GeoRawProjection } from 'd3-geo';

  export const geoRobinsonRaw: GeoRawProjection;
  export const geoMollweideRaw: GeoRawProjection;
}
