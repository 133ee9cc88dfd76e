// Shared helpers of the data generators: checked access to the pinned source packages and
// atomic, deterministic output files.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const toolDir = path.dirname(fileURLToPath(import.meta.url));

// Stops the build with one line that names what is wrong.
export function fail(message) {
  process.stderr.write(`data build: ${message}\n`);
  process.exit(1);
}

const pinned = JSON.parse(fs.readFileSync(path.join(toolDir, 'package.json'), 'utf8')).dependencies;

// Path inside an installed npm package, after checking that the package is present at the
// version package.json pins (setup.sh installs them with npm ci).
export function npmFile(pkg, file) {
  const dir = path.join(toolDir, 'node_modules', pkg);
  const manifest = path.join(dir, 'package.json');
  if (!fs.existsSync(manifest)) fail(`npm package '${pkg}' is missing in tools/data (run scripts/setup.sh)`);
  const version = JSON.parse(fs.readFileSync(manifest, 'utf8')).version;
  if (pinned[pkg] !== version) fail(`npm package '${pkg}' is ${version}, tools/data pins ${pinned[pkg]} (run scripts/setup.sh)`);
  const full = path.join(dir, file);
  if (!fs.existsSync(full)) fail(`npm package '${pkg}' ${version} has no ${file}`);
  return full;
}

export function npmVersion(pkg) {
  npmFile(pkg, 'package.json');
  return pinned[pkg];
}

// A file of a Debian package; `pkg` names the package in the message when it is missing.
export function debianFile(pkg, file) {
  if (!fs.existsSync(file)) fail(`Debian package '${pkg}' is missing: no ${file} (run scripts/setup.sh)`);
  return file;
}

// Reads a source file, failing with the package's name when it cannot be read or parsed.
export function readJson(pkg, file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    fail(`package '${pkg}': cannot read ${path.basename(file)}: ${e.message}`);
  }
}

// Writes through a temporary file and a rename, so a failed run never leaves a partial file.
export function writeAtomic(file, data) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
}

export function outDirArg() {
  const out = process.argv[2];
  if (!out) fail(`usage: node ${path.basename(process.argv[1])} OUTPUT_DIR`);
  return out;
}

// Growable little-endian byte buffer with LEB128 varints.
export class Bytes {
  constructor() { this.buf = Buffer.alloc(1 << 16); this.n = 0; }
  ensure(k) {
    if (this.n + k <= this.buf.length) return;
    const b = Buffer.alloc(Math.max(this.buf.length * 2, this.n + k));
    this.buf.copy(b, 0, 0, this.n);
    this.buf = b;
  }
  u8(v) { this.ensure(1); this.buf[this.n++] = v; }
  u16(v) { this.ensure(2); this.buf.writeUInt16LE(v, this.n); this.n += 2; }
  u32(v) { this.ensure(4); this.buf.writeUInt32LE(v, this.n); this.n += 4; }
  i32(v) { this.ensure(4); this.buf.writeInt32LE(v, this.n); this.n += 4; }
  i64(v) { this.ensure(8); this.buf.writeBigInt64LE(BigInt(v), this.n); this.n += 8; }
  raw(b) { this.ensure(b.length); Buffer.from(b).copy(this.buf, this.n); this.n += b.length; }
  str8(s) { const b = Buffer.from(s, 'utf8'); if (b.length > 255) throw new Error(`text too long: ${s}`); this.u8(b.length); this.raw(b); }
  varint(v) {
    if (!Number.isSafeInteger(v) || v < 0) throw new Error(`bad varint ${v}`);
    while (v >= 128) { this.u8((v % 128) | 128); v = Math.floor(v / 128); }
    this.u8(v);
  }
  zigzag(v) { this.varint(v < 0 ? -2 * v - 1 : 2 * v); }
  bytes() { return this.buf.subarray(0, this.n); }
}

export const ZONEINFO = '/usr/share/zoneinfo';

// Zone and link names of Debian's tzdata with its version, from tzdata.zi.
export function tzdataNames() {
  const zi = fs.readFileSync(debianFile('tzdata', path.join(ZONEINFO, 'tzdata.zi')), 'utf8');
  const version = /^# version (\S+)/m.exec(zi);
  if (!version) fail(`Debian package 'tzdata': tzdata.zi has no version line`);
  const names = new Set();
  for (const line of zi.split('\n')) {
    const f = line.split(' ');
    if (f[0] === 'Z') names.add(f[1]);
    else if (f[0] === 'L') names.add(f[2]);
  }
  return { version: version[1], names };
}
