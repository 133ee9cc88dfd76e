// Avatars: the seed a person's picture is drawn from, the style lists by age and gender, the
// picture itself (drawn offline from the seed), and the per-person image cache "AvatarDB".
import { createAvatar, type Style } from '@dicebear/core';
import { bigSmile } from '@dicebear/collection';
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

type BigSmileOptions = typeof bigSmile extends Style<infer O> ? O : never;

/** The first 16 hexadecimal characters of SHA-256 of name-dateTtime-lat,lng. */
export async function deriveAvatarSeed(parts: {
  name?: string | undefined;
  birthDate?: string | undefined;
  birthTime?: string | undefined;
  lat?: number | undefined;
  lng?: number | undefined;
}): Promise<string> {
  const s = (v: unknown) => (v === undefined || v === null ? '' : String(v));
  const text = `${s(parts.name)}-${s(parts.birthDate)}T${s(parts.birthTime)}-${s(parts.lat)},${s(parts.lng)}`;
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest).slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

export function shuffledSeed(now = Date.now(), random = Math.random): string {
  let tail = '';
  for (let i = 0; i < 8; i++) tail += Math.floor(random() * 36).toString(36);
  return `avatar-${now}-${tail}`;
}

export const MOUTHS = ['openedSmile', 'teethSmile', 'gapSmile'] as const;
export const EYES = ['cheery', 'normal', 'starstruck', 'winking'] as const;

export function hairStyles(age: number | null, gender: string | undefined): string[] {
  if (age !== null && age < 2) return ['shavedHead'];
  if (age !== null && age < 18) return ['shortHair', 'bowlCutHair', 'bangs'];
  if (gender === 'she_her') return ['wavyBob', 'straightHair', 'braids', 'bunHair', 'bangs', 'froBun', 'curlyShortHair'];
  if (gender === 'he_him') return ['shortHair', 'mohawk', 'shavedHead', 'bowlCutHair', 'curlyShortHair'];
  return ['shortHair', 'wavyBob', 'curlyShortHair', 'straightHair', 'bangs', 'mohawk', 'braids', 'bunHair'];
}

export function ageOn(birthDate: string | undefined, today = new Date()): number | null {
  const m = birthDate ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(birthDate) : null;
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  let age = today.getUTCFullYear() - y;
  if (today.getUTCMonth() + 1 < mo || (today.getUTCMonth() + 1 === mo && today.getUTCDate() < d)) age--;
  return age;
}

export interface AvatarStyle {
  hair: readonly string[];
  mouth: readonly string[];
  eyes: readonly string[];
}

/** The style lists for a person of this birth date and gender. */
export function avatarStyle(birthDate: string | undefined, gender: string | undefined, today = new Date()): AvatarStyle {
  return { hair: hairStyles(ageOn(birthDate, today), gender), mouth: MOUTHS, eyes: EYES };
}

/** The face for a seed and style lists ("big smile" style, 128 px, round), as SVG text. */
export function avatarSvg(seed: string, style: AvatarStyle): string {
  return createAvatar(bigSmile, {
    seed,
    size: 128,
    radius: 50,
    hair: [...style.hair] as NonNullable<BigSmileOptions['hair']>,
    mouth: [...style.mouth] as NonNullable<BigSmileOptions['mouth']>,
    eyes: [...style.eyes] as NonNullable<BigSmileOptions['eyes']>,
  }).toString();
}

function base64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

/** An image as a data address; the same bytes always give the same address. */
export function imageDataUrl(bytes: Uint8Array, type: string): string {
  return `data:${type};base64,${base64(bytes)}`;
}

const SVG_TYPE = 'image/svg+xml';

export function avatarDataUrl(seed: string, style: AvatarStyle): string {
  return imageDataUrl(new TextEncoder().encode(avatarSvg(seed, style)), SVG_TYPE);
}

/** What the name, birth moment and place of an avatar seed are read from. */
export type AvatarSeedParts = Parameters<typeof deriveAvatarSeed>[0];

/**
 * The seed an avatar choice stands for: the chosen seed; none beside an own picture; else the
 * seed derived from the person. The picker previews it and the save paths store it.
 */
export async function chosenAvatarSeed(choice: { seed: string | null; url: string | null }, parts: AvatarSeedParts): Promise<string | null> {
  if (choice.seed || choice.url) return choice.seed;
  return deriveAvatarSeed(parts);
}

/** The person fields an avatar is drawn from. */
export interface AvatarPerson {
  id: string;
  name?: string | undefined;
  birthDate?: string | undefined;
  birthTime?: string | undefined;
  gender?: string | undefined;
  avatarSeed?: string | null | undefined;
  avatarUrl?: string | null | undefined;
  locations?: readonly { type: string; lat: number; lng: number }[] | undefined;
}

function seedParts(p: AvatarPerson): AvatarSeedParts {
  const birth = p.locations?.find((l) => l && l.type === 'birth');
  return { name: p.name, birthDate: p.birthDate, birthTime: p.birthTime, lat: birth?.lat, lng: birth?.lng };
}

/** Everything a person's picture depends on; a change makes the cached picture stale. */
export function avatarIdentity(p: AvatarPerson | null | undefined): string {
  if (!p) return '';
  const parts = seedParts(p);
  return JSON.stringify([p.id, p.avatarSeed ?? null, p.avatarUrl ?? null, p.gender ?? null, parts.name ?? null, parts.birthDate ?? null, parts.birthTime ?? null, parts.lat ?? null, parts.lng ?? null]);
}

/**
 * The picture shown for a person: its own picture address when set; otherwise the face of its
 * seed (or the seed derived from it), read from "AvatarDB" when cached there and drawn and
 * cached otherwise.
 */
export async function personAvatarImage(projectId: string, person: AvatarPerson, today = new Date()): Promise<string> {
  if (person.avatarUrl) return person.avatarUrl;
  const key = cacheKey(projectId, person.id);
  const epoch = epochs.get(key) ?? 0;
  const cached = await getCachedAvatar(projectId, person.id);
  if (cached) {
    try {
      return imageDataUrl(new Uint8Array(await cached.arrayBuffer()), cached.type || SVG_TYPE);
    } catch {
      /* an unreadable record is drawn again */
    }
  }
  const seed = person.avatarSeed || (await deriveAvatarSeed(seedParts(person)));
  const bytes = new TextEncoder().encode(avatarSvg(seed, avatarStyle(person.birthDate, person.gender, today)));
  // A picture drawn for a person who changed meanwhile is not kept.
  if ((epochs.get(key) ?? 0) === epoch) await putCachedAvatar(projectId, person.id, new Blob([bytes], { type: SVG_TYPE }));
  return imageDataUrl(bytes, SVG_TYPE);
}

interface AvatarSchema extends DBSchema {
  avatars: {
    key: [string, string];
    value: { projectId: string; personId: string; avatarBlob: Blob; updatedAt: number };
    indexes: { projectId: string; personId: string; updatedAt: number };
  };
}

let db: Promise<IDBPDatabase<AvatarSchema> | null> | null = null;

function avatarDb(): Promise<IDBPDatabase<AvatarSchema> | null> {
  try {
    db ??= openDB<AvatarSchema>('AvatarDB', 1, {
      upgrade(d) {
        const store = d.createObjectStore('avatars', { keyPath: ['projectId', 'personId'] });
        store.createIndex('projectId', 'projectId');
        store.createIndex('personId', 'personId');
        store.createIndex('updatedAt', 'updatedAt');
      },
    }).catch(() => null);
  } catch {
    // no IndexedDB here: nothing is cached
    db = Promise.resolve(null);
  }
  return db;
}

// Bumped when a person's picture goes stale, so that a drawing still under way is not cached.
const epochs = new Map<string, number>();
const cacheKey = (projectId: string, personId: string) => JSON.stringify([projectId, personId]);

export async function getCachedAvatar(projectId: string, personId: string): Promise<Blob | null> {
  try {
    const d = await avatarDb();
    return (await d?.get('avatars', [projectId, personId]))?.avatarBlob ?? null;
  } catch {
    return null;
  }
}

export async function putCachedAvatar(projectId: string, personId: string, avatarBlob: Blob, now = Date.now()): Promise<boolean> {
  try {
    const d = await avatarDb();
    if (!d) return false;
    await d.put('avatars', { projectId, personId, avatarBlob, updatedAt: now });
    return true;
  } catch {
    return false;
  }
}

/** Drops a person's cached picture (its seed, style or own picture changed). */
export async function forgetCachedAvatar(projectId: string, personId: string): Promise<void> {
  const key = cacheKey(projectId, personId);
  epochs.set(key, (epochs.get(key) ?? 0) + 1);
  try {
    const d = await avatarDb();
    await d?.delete('avatars', [projectId, personId]);
  } catch {
    /* nothing cached */
  }
}
