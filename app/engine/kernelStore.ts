// The user's own ephemeris file (an SPK kernel such as JPL's DE440), kept in the local record
// database "EphemerisDB" and handed to every engine instance when it starts. The engine puts it
// ahead of its built-in kernels for the bodies and dates it covers.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import { guardRecords } from '../storage/recovery';

export const EPHEMERIS_DB = 'EphemerisDB';
/** Larger files are refused: every engine instance holds its own copy. */
export const MAX_KERNEL_BYTES = 200 * 1024 * 1024;

export interface UserKernel {
  name: string;
  bytes: Uint8Array;
  addedAt: number;
}

interface Schema extends DBSchema {
  kernels: { key: string; value: UserKernel & { slot: string } };
}

const SLOT = 'planets';

let db: Promise<IDBPDatabase<Schema>> | null = null;
const open = () =>
  (db ??= openDB<Schema>(EPHEMERIS_DB, 1, {
    upgrade(d) {
      d.createObjectStore('kernels', { keyPath: 'slot' });
    },
  }));

export const tooLarge = (name: string) => `${name} is larger than 200 MB and cannot be used as an ephemeris file.`;

/** Why a file cannot serve as an ephemeris, or nothing when it can be offered to the engine. */
export function kernelFileProblem(name: string, bytes: Uint8Array): string | null {
  if (bytes.length > MAX_KERNEL_BYTES) return tooLarge(name);
  // A DAF file starts with its identification word "DAF/SPK" (or the older "NAIF/DAF").
  const head = new TextDecoder('latin1').decode(bytes.subarray(0, 8));
  if (!head.startsWith('DAF/SPK') && !head.startsWith('NAIF/DAF')) return `${name} is not an SPK ephemeris file.`;
  return null;
}

/** Stores the file (replacing an earlier one); the reason it was refused otherwise. */
export async function saveUserKernel(name: string, bytes: Uint8Array, now = Date.now()): Promise<string | null> {
  const problem = kernelFileProblem(name, bytes);
  if (problem) return problem;
  try {
    await (await open()).put('kernels', { slot: SLOT, name, bytes, addedAt: now });
    return null;
  } catch {
    return `${name} could not be stored.`;
  }
}

function isStoredKernel(v: unknown): v is UserKernel {
  if (typeof v !== 'object' || v === null) return false;
  const r = v as Record<string, unknown>;
  return typeof r.name === 'string' && Object.prototype.toString.call(r.bytes) === '[object Uint8Array]' && typeof r.addedAt === 'number';
}

/** The stored file, or nothing (also when the database cannot be read; a record that is no
 *  kernel file is moved to the recovery database). */
export async function readUserKernel(): Promise<UserKernel | null> {
  try {
    if (typeof indexedDB === 'undefined') return null;
    const d = await open();
    const record: unknown = await d.get('kernels', SLOT);
    if (record === undefined) return null;
    const source = { database: EPHEMERIS_DB, store: 'kernels', name: 'ephemeris file', remove: (key: IDBValidKey) => d.delete('kernels', key as string) };
    const [kept] = await guardRecords(source, [{ key: SLOT, value: record }], isStoredKernel);
    return kept ? { name: kept.name, bytes: kept.bytes, addedAt: kept.addedAt } : null;
  } catch {
    return null;
  }
}

export async function removeUserKernel(): Promise<boolean> {
  try {
    await (await open()).delete('kernels', SLOT);
    return true;
  } catch {
    return false;
  }
}
