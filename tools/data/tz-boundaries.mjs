// tz-boundaries.bin: the time-zone boundary polygons of timezone-boundary-builder (as geo-tz
// ships them: a quadtree of tiles, each either wholly inside zones, open sea, or holding the
// zone polygons clipped to the tile) in a compact form the engine embeds.
//
// Polygons are quantised to 1e-4 degree and simplified (Douglas-Peucker, 0.0005 degree);
// the engine bridges the small seams this opens between neighbouring zones.
//
// Layout, little-endian:
//   "LTZB" u32 version=1
//   u32 zone_count, zone names (u8 length + UTF-8)
//   u32 units_per_degree (10000), u32 simplify_tolerance in units
//   u32 node_count, then per node four u32 child references in quadrant order
//     a (north-east), b (north-west), c (south-west), d (south-east); a reference's top two
//     bits give its kind: 0 open sea, 1 one zone (index below), 2 inner node, 3 polygon tile
//   u32 tile_count, u32 offsets[tile_count + 1] into the geometry that follows
//   geometry per tile: varint feature_count, then per feature varint zone, varint ring_count,
//     per ring varint point_count and the points as zigzag-varint deltas (lng, lat) from the
//     previous point (the first from 0, 0)
import path from 'node:path';
import fs from 'node:fs';
import Pbf from 'pbf';
import * as geobuf from 'geobuf';
import { Bytes, fail, npmFile, readJson, writeAtomic, outDirArg } from './lib.mjs';

export const UNITS = 10000;
export const TOLERANCE = 5;

const DATASET = 'data/timezones.geojson';

function simplify(pts, eps) {
  const n = pts.length;
  if (n < 4) return pts;
  const keep = new Uint8Array(n);
  keep[0] = keep[n - 1] = 1;
  const stack = [[0, n - 1]];
  while (stack.length) {
    const [a, b] = stack.pop();
    const [ax, ay] = pts[a], [bx, by] = pts[b];
    const dx = bx - ax, dy = by - ay, len = Math.hypot(dx, dy);
    let md = -1, mi = -1;
    for (let i = a + 1; i < b; ++i) {
      const [px, py] = pts[i];
      const d = len === 0 ? Math.hypot(px - ax, py - ay) : Math.abs(dy * (px - ax) - dx * (py - ay)) / len;
      if (d > md) { md = d; mi = i; }
    }
    if (md > eps) { keep[mi] = 1; stack.push([a, mi], [mi, b]); }
  }
  return pts.filter((_, i) => keep[i]);
}

function quantiseRing(ring) {
  const pts = [];
  for (const [x, y] of ring) {
    const p = [Math.round(x * UNITS), Math.round(y * UNITS)];
    const q = pts[pts.length - 1];
    if (!q || q[0] !== p[0] || q[1] !== p[1]) pts.push(p);
  }
  return simplify(pts, TOLERANCE);
}

const index = readJson('geo-tz', npmFile('geo-tz', `${DATASET}.index.json`));
const geo = fs.readFileSync(npmFile('geo-tz', `${DATASET}.geo.dat`));
if (!Array.isArray(index.timezones) || typeof index.lookup !== 'object') fail(`package 'geo-tz': unexpected index format`);
const zones = index.timezones;

const nodes = [];
const tiles = [];
function childRef(c) {
  if (!c || (Array.isArray(c) && c.length === 0)) return 0;
  if (Array.isArray(c)) {
    if (!(c[0] >= 0 && c[0] < zones.length)) fail(`package 'geo-tz': bad zone index ${c[0]}`);
    return (1 << 30) + c[0];
  }
  if (typeof c.pos === 'number' && c.len) {
    if (c.pos + c.len > geo.length) fail(`package 'geo-tz': tile beyond the end of the geometry file`);
    let fc;
    try { fc = geobuf.decode(new Pbf(geo.subarray(c.pos, c.pos + c.len))); } catch (e) { fail(`package 'geo-tz': undecodable tile: ${e.message}`); }
    const feats = [];
    for (const f of fc.features) {
      const zone = zones.indexOf(f.properties.tzid);
      if (zone < 0) fail(`package 'geo-tz': tile names unknown zone ${f.properties.tzid}`);
      const g = f.geometry;
      const polys = g.type === 'Polygon' ? [g.coordinates] : g.type === 'MultiPolygon' ? g.coordinates : fail(`package 'geo-tz': geometry ${g.type}`);
      const rings = [];
      for (const p of polys) for (const r of p) { const q = quantiseRing(r); if (q.length >= 3) rings.push(q); }
      if (rings.length) feats.push({ zone, rings });
    }
    tiles.push(feats);
    return 3 * 2 ** 30 + tiles.length - 1;
  }
  return 2 * 2 ** 30 + addNode(c);
}
function addNode(n) {
  const i = nodes.length;
  nodes.push(null);
  nodes[i] = ['a', 'b', 'c', 'd'].map((q) => childRef(n[q]));
  return i;
}
addNode(index.lookup);

const out = new Bytes();
out.raw(Buffer.from('LTZB'));
out.u32(1);
out.u32(zones.length);
for (const z of zones) out.str8(z);
out.u32(UNITS);
out.u32(TOLERANCE);
out.u32(nodes.length);
for (const n of nodes) for (const r of n) out.u32(r);
const geom = new Bytes();
const offsets = [0];
for (const feats of tiles) {
  geom.varint(feats.length);
  for (const { zone, rings } of feats) {
    geom.varint(zone);
    geom.varint(rings.length);
    for (const ring of rings) {
      geom.varint(ring.length);
      let px = 0, py = 0;
      for (const [x, y] of ring) { geom.zigzag(x - px); geom.zigzag(y - py); px = x; py = y; }
    }
  }
  offsets.push(geom.n);
}
out.u32(tiles.length);
for (const o of offsets) out.u32(o);
out.raw(geom.bytes());
writeAtomic(path.join(outDirArg(), 'tz-boundaries.bin'), out.bytes());
