// The shipped world map's TopoJSON types, taken from the signatures of the TopoJSON reader.
import type { merge, mesh } from 'topojson-client';

export type WorldTopology = Parameters<typeof mesh>[0];
export type WorldCollection = Extract<Parameters<typeof merge>[1], { type: 'GeometryCollection' }>;
