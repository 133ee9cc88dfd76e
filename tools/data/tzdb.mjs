// tzdb.bin: the IANA time-zone database compiled from Debian's tzdata (the TZif files under
// /usr/share/zoneinfo): every zone and link name of tzdata.zi, each zone's full transition
// history from the 64-bit TZif body, and its POSIX TZ footer for instants after the last
// transition. Zones with identical TZif contents (links) are stored once.
//
// Layout, little-endian:
//   "LTZD" u32 version=1, u8-length text: tzdata version
//   u32 zone_count, per zone: u16 type_count, types (i32 UTC offset s, u8 is_dst),
//     u32 transition_count, transitions (i64 UTC s, u8 type index), u8-length text: footer
//   u32 name_count, per name (sorted by bytes): u8-length text, u32 zone index
import fs from 'node:fs';
import path from 'node:path';
import { Bytes, ZONEINFO, fail, tzdataNames, writeAtomic, outDirArg } from './lib.mjs';

// The 64-bit body of a TZif file (RFC 8536, version 2 or later).
export function readTzif(name) {
  const file = path.join(ZONEINFO, name);
  let b;
  try { b = fs.readFileSync(file); } catch { fail(`Debian package 'tzdata' has no zone file ${file}`); }
  const bad = (why) => fail(`Debian package 'tzdata': ${file}: ${why}`);
  const header = (at) => {
    if (b.toString('latin1', at, at + 4) !== 'TZif') bad('not a TZif file');
    const c = [];
    for (let k = 0; k < 6; ++k) c.push(b.readUInt32BE(at + 20 + 4 * k));
    const [isut, isstd, leap, timecnt, typecnt, charcnt] = c;
    return { version: b[at + 4], isut, isstd, leap, timecnt, typecnt, charcnt };
  };
  const h1 = header(0);
  if (h1.version < 0x32) bad('TZif version 1 has no 64-bit data');
  let at = 44 + h1.timecnt * 5 + h1.typecnt * 6 + h1.charcnt + h1.leap * 8 + h1.isstd + h1.isut;
  const h = header(at);
  at += 44;
  if (h.leap) bad('leap-second data (the "right/" zones) is not wanted');
  const times = [];
  for (let i = 0; i < h.timecnt; ++i) times.push(b.readBigInt64BE(at + 8 * i));
  at += 8 * h.timecnt;
  const idx = [...b.subarray(at, at + h.timecnt)];
  at += h.timecnt;
  const types = [];
  for (let i = 0; i < h.typecnt; ++i) types.push({ utoff: b.readInt32BE(at + 6 * i), dst: b[at + 6 * i + 4] });
  at += 6 * h.typecnt + h.charcnt + h.isstd + h.isut;
  if (b[at] !== 0x0a) bad('no footer');
  const end = b.indexOf(0x0a, at + 1);
  if (end < 0) bad('unterminated footer');
  if (idx.some((t) => t >= types.length) || !types.length) bad('bad type index');
  return { times, idx, types, footer: b.toString('latin1', at + 1, end) };
}

if (process.argv[1] === new URL(import.meta.url).pathname) {
  const { version, names } = tzdataNames();
  const sorted = [...names].sort((x, y) => Buffer.compare(Buffer.from(x), Buffer.from(y)));
  const zoneOf = new Map();
  const zones = [];
  const nameZone = [];
  for (const name of sorted) {
    const z = readTzif(name);
    const out = new Bytes();
    out.u16(z.types.length);
    for (const t of z.types) { out.i32(t.utoff); out.u8(t.dst); }
    out.u32(z.times.length);
    z.times.forEach((t, i) => { out.i64(t); out.u8(z.idx[i]); });
    out.str8(z.footer);
    const key = out.bytes().toString('base64');
    if (!zoneOf.has(key)) { zoneOf.set(key, zones.length); zones.push(Buffer.from(out.bytes())); }
    nameZone.push([name, zoneOf.get(key)]);
  }
  const out = new Bytes();
  out.raw(Buffer.from('LTZD'));
  out.u32(1);
  out.str8(version);
  out.u32(zones.length);
  for (const z of zones) out.raw(z);
  out.u32(nameZone.length);
  for (const [n, z] of nameZone) { out.str8(n); out.u32(z); }
  writeAtomic(path.join(outDirArg(), 'tzdb.bin'), out.bytes());
  writeAtomic(path.join(outDirArg(), 'tzdb-version.txt'), `${version}\n`);
}
