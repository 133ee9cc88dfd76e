#!/usr/bin/env node
// Draws the Lineatlas icon (a dark rounded tile with a globe and two planetary lines) at any
// size, with 4x4 supersampling, and writes it as PNG or as raw RGBA for a C++ source.
//
//   node draw-icons.mjs png SIZE OUT.png
//   node draw-icons.mjs rgba-source SIZE OUT.inc     (comma-separated bytes, row-major RGBA)
//   node draw-icons.mjs ico 0 OUT.ico                (16, 32, 48 and 256 px, PNG entries)
//   node draw-icons.mjs icns 0 OUT.icns              (32, 128, 256 and 512 px, PNG entries)
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const TILE = [11, 12, 16];
const RING = [70, 74, 84];
const ORANGE = [232, 135, 30];
const CYAN = [0, 206, 209];
const GOLD = [244, 196, 48];

function roundedRectDistance(x, y, half, radius) {
  const qx = Math.abs(x) - half + radius;
  const qy = Math.abs(y) - half + radius;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - radius;
}

function polyline(fn, n) {
  const pts = [];
  for (let i = 0; i <= n; i++) pts.push(fn(i / n));
  return pts;
}

// Whether the point lies closer than `width` to the polyline. Only the segments listed in the
// point's grid cell (those whose box, grown by `width`, meets the cell) are measured: the answer
// is the same as measuring all of them, at a fraction of the cost.
const CELLS = 32;
const cellOf = (v) => Math.min(CELLS - 1, Math.max(0, Math.floor(((v + 1) / 2) * CELLS)));
function nearLine(pts, width) {
  const grid = Array.from({ length: CELLS * CELLS }, () => []);
  for (let i = 1; i < pts.length; i++) {
    const [ax, ay] = pts[i - 1];
    const [bx, by] = pts[i];
    for (let cy = cellOf(Math.min(ay, by) - width); cy <= cellOf(Math.max(ay, by) + width); cy++) {
      for (let cx = cellOf(Math.min(ax, bx) - width); cx <= cellOf(Math.max(ax, bx) + width); cx++) grid[cy * CELLS + cx].push(i);
    }
  }
  return (px, py) => {
    for (const i of grid[cellOf(py) * CELLS + cellOf(px)]) {
      const [ax, ay] = pts[i - 1];
      const [bx, by] = pts[i];
      const dx = bx - ax, dy = by - ay;
      const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
      if (Math.hypot(px - ax - t * dx, py - ay - t * dy) < width) return true;
    }
    return false;
  };
}

// Coordinates in [-1, 1]; the globe has radius 0.62.
const R = 0.62;
const lineA = polyline((t) => { const x = -R + 2 * R * t; return [x, 0.28 * Math.sin(3.1 * x + 0.6) - 0.05]; }, 96)
  .filter(([x, y]) => x * x + y * y <= R * R);
const lineB = polyline((t) => { const y = -R + 2 * R * t; return [0.22 * Math.sin(2.6 * y + 1.2) + 0.12, y]; }, 96)
  .filter(([x, y]) => x * x + y * y <= R * R);
const zenith = [0.26, -0.2];
const onLineA = nearLine(lineA, 0.042);
const onLineB = nearLine(lineB, 0.036);

function sample(x, y) {
  // Returns [r, g, b, a] with straight alpha, layers painted back to front.
  if (roundedRectDistance(x, y, 0.94, 0.22) > 0) return [0, 0, 0, 0];
  let c = [...TILE];
  const paint = (col, coverage) => { if (coverage) c = col; };
  const d = Math.hypot(x, y);
  paint(RING, Math.abs(d - R) < 0.022);
  paint(RING, d < R && Math.abs(Math.hypot(x / 0.42, y / 1) - R) < 0.03);
  paint(RING, d < R && Math.abs(y) < 0.012);
  paint(ORANGE, onLineA(x, y));
  paint(CYAN, onLineB(x, y));
  paint(GOLD, Math.hypot(x - zenith[0], y - zenith[1]) < 0.075);
  return [...c, 255];
}

export function drawIcon(size) {
  const out = new Uint8Array(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const x = ((px + (sx + 0.5) / n) / size) * 2 - 1;
          const y = ((py + (sy + 0.5) / n) / size) * 2 - 1;
          const [cr, cg, cb, ca] = sample(x, y);
          r += cr * ca; g += cg * ca; b += cb * ca; a += ca;
        }
      }
      const i = (py * size + px) * 4;
      out[i] = a ? Math.round(r / a) : 0;
      out[i + 1] = a ? Math.round(g / a) : 0;
      out[i + 2] = a ? Math.round(b / a) : 0;
      out[i + 3] = Math.round(a / (n * n));
    }
  }
  return out;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
export function encodePng(rgba, size) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 6; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    Buffer.from(rgba.buffer, y * size * 4, size * 4).copy(raw, y * (size * 4 + 1) + 1);
  }
  const sig = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([sig, chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

function ico(sizes) {
  const pngs = sizes.map((n) => encodePng(drawIcon(n), n));
  const head = Buffer.alloc(6 + 16 * sizes.length);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(sizes.length, 4);
  let offset = head.length;
  sizes.forEach((n, i) => {
    const e = 6 + 16 * i;
    head[e] = n >= 256 ? 0 : n;
    head[e + 1] = n >= 256 ? 0 : n;
    head.writeUInt16LE(1, e + 4);
    head.writeUInt16LE(32, e + 6);
    head.writeUInt32LE(pngs[i].length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += pngs[i].length;
  });
  return Buffer.concat([head, ...pngs]);
}

function icns(entries) {
  const parts = entries.map(([type, n]) => {
    const png = encodePng(drawIcon(n), n);
    const h = Buffer.alloc(8);
    h.write(type, 0, 'ascii');
    h.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([h, png]);
  });
  const body = Buffer.concat(parts);
  const h = Buffer.alloc(8);
  h.write('icns', 0, 'ascii');
  h.writeUInt32BE(body.length + 8, 4);
  return Buffer.concat([h, body]);
}

const [mode, sizeText, outFile] = process.argv.slice(2);
const size = Number(sizeText);
const sized = mode === 'png' || mode === 'rgba-source';
if (!outFile || !['png', 'rgba-source', 'ico', 'icns'].includes(mode) || (sized && (!Number.isInteger(size) || size < 8 || size > 1024))) {
  console.error('usage: draw-icons.mjs png|rgba-source SIZE OUT | ico|icns 0 OUT');
  process.exit(2);
}
if (mode === 'png') writeFileSync(outFile, encodePng(drawIcon(size), size));
else if (mode === 'rgba-source') writeFileSync(outFile, Array.from(drawIcon(size)).join(',') + '\n');
else if (mode === 'ico') writeFileSync(outFile, ico([16, 32, 48, 256]));
else writeFileSync(outFile, icns([['icp5', 32], ['ic07', 128], ['ic08', 256], ['ic09', 512]]));
