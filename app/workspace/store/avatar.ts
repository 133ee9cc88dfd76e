// Avatars: the seed a person's picture is drawn from, the style lists by age and gender, the
// picture itself (drawn here from the seed), and the per-person image cache "AvatarDB".
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';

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

function hash32(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
  return h;
}

const SKIN = ['#f2d3b1', '#e0ac69', '#c68642', '#8d5524', '#ffdbac'];
const HAIR = ['#2c1b10', '#6a4e42', '#b55239', '#e6be8a', '#1b1b1b', '#a7a7a7'];
const BACK = ['#b6e3f4', '#c0aede', '#d1d4f9', '#ffd5dc', '#ffdfbf'];

export interface AvatarStyle {
  hair: readonly string[];
  mouth: readonly string[];
  eyes: readonly string[];
}

/** A round cartoon face drawn from the seed and the style lists, as SVG text (128 × 128). */
export function avatarSvg(seed: string, style: AvatarStyle): string {
  const h = hash32(seed);
  const pick = <T,>(list: readonly T[], shift: number): T => list[(h >>> shift) % list.length]!;
  const hair = pick(style.hair, 3);
  const mouth = pick(style.mouth, 7);
  const eyes = pick(style.eyes, 11);
  const skin = pick(SKIN, 15);
  const hairColour = pick(HAIR, 19);
  const back = pick(BACK, 23);
  const hairShape: Record<string, string> = {
    shavedHead: '',
    shortHair: '<path d="M34 56 Q36 26 64 24 Q92 26 94 56 Q84 40 64 38 Q44 40 34 56Z"/>',
    bowlCutHair: '<path d="M32 62 Q32 24 64 22 Q96 24 96 62 L92 50 L36 50Z"/>',
    bangs: '<path d="M34 60 Q34 24 64 22 Q94 24 94 60 L86 46 Q64 54 42 46Z"/>',
    mohawk: '<path d="M56 40 L60 10 L68 10 L72 40Z"/>',
    curlyShortHair: '<g><circle cx="44" cy="36" r="12"/><circle cx="64" cy="28" r="14"/><circle cx="84" cy="36" r="12"/></g>',
    wavyBob: '<path d="M30 84 Q24 28 64 22 Q104 28 98 84 Q92 70 92 52 Q64 40 36 52 Q36 70 30 84Z"/>',
    straightHair: '<path d="M30 100 L30 50 Q34 22 64 22 Q94 22 98 50 L98 100 L90 100 L90 52 Q64 42 38 52 L38 100Z"/>',
    braids: '<path d="M32 56 Q34 24 64 22 Q94 24 96 56 Q64 40 32 56Z M28 56 h8 v44 h-8z M92 56 h8 v44 h-8z"/>',
    bunHair: '<g><circle cx="64" cy="16" r="12"/><path d="M34 56 Q36 26 64 24 Q92 26 94 56 Q64 40 34 56Z"/></g>',
    froBun: '<g><circle cx="64" cy="14" r="14"/><path d="M32 58 Q30 24 64 22 Q98 24 96 58 Q64 42 32 58Z"/></g>',
  };
  const eyeShape: Record<string, string> = {
    cheery: '<path d="M48 62 q6 -6 12 0 M68 62 q6 -6 12 0" fill="none" stroke="#222" stroke-width="3"/>',
    normal: '<circle cx="54" cy="62" r="4"/><circle cx="74" cy="62" r="4"/>',
    starstruck: '<path d="M54 56 l2 5 5 1 -4 3 1 5 -4 -3 -4 3 1 -5 -4 -3 5 -1z M74 56 l2 5 5 1 -4 3 1 5 -4 -3 -4 3 1 -5 -4 -3 5 -1z" fill="#f4c430"/>',
    winking: '<circle cx="54" cy="62" r="4"/><path d="M68 62 h12" stroke="#222" stroke-width="3"/>',
  };
  const mouthShape: Record<string, string> = {
    openedSmile: '<path d="M52 78 q12 14 24 0z" fill="#7a2f2f"/>',
    teethSmile: '<path d="M52 78 q12 14 24 0z" fill="#fff" stroke="#7a2f2f" stroke-width="2"/>',
    gapSmile: '<path d="M54 80 q10 8 20 0" fill="none" stroke="#7a2f2f" stroke-width="3"/>',
  };
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128" width="128" height="128">` +
    `<clipPath id="c"><circle cx="64" cy="64" r="64"/></clipPath><g clip-path="url(#c)">` +
    `<rect width="128" height="128" fill="${back}"/>` +
    `<rect x="52" y="88" width="24" height="20" fill="${skin}"/><ellipse cx="64" cy="128" rx="44" ry="22" fill="#5c6bc0"/>` +
    `<ellipse cx="64" cy="64" rx="30" ry="34" fill="${skin}"/>` +
    `<g fill="${hairColour}">${hairShape[hair] ?? ''}</g>` +
    `<g fill="#222">${eyeShape[eyes] ?? ''}</g>${mouthShape[mouth] ?? ''}</g></svg>`
  );
}

export function avatarDataUrl(seed: string, style: AvatarStyle): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(avatarSvg(seed, style))}`;
}

/** The picture shown for a person: its URL when set, else the drawing of its seed. */
export function personAvatar(
  person: { avatarUrl?: string | null | undefined; avatarSeed?: string | null | undefined; gender?: string | undefined; birthDate?: string | undefined },
  fallbackSeed: string,
): string {
  if (person.avatarUrl) return person.avatarUrl;
  return avatarDataUrl(person.avatarSeed || fallbackSeed, {
    hair: hairStyles(ageOn(person.birthDate), person.gender),
    mouth: MOUTHS,
    eyes: EYES,
  });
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
  db ??= openDB<AvatarSchema>('AvatarDB', 1, {
    upgrade(d) {
      const store = d.createObjectStore('avatars', { keyPath: ['projectId', 'personId'] });
      store.createIndex('projectId', 'projectId');
      store.createIndex('personId', 'personId');
      store.createIndex('updatedAt', 'updatedAt');
    },
  }).catch(() => null);
  return db;
}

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
