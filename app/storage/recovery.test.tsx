// Every stored value against the ways it can be broken: what each reader gives, what is kept
// aside, what the user is told. jsdom's localStorage refuses writes past its 5,000,000-character
// quota, which is how the full-store cases are made.
import 'fake-indexeddb/auto';
import { act, render, screen } from '@testing-library/react';
import { openDB } from 'idb';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_CHART_SETTINGS, loadSettings, saveSettings } from '../chart/settings';
import { EPHEMERIS_DB, readUserKernel } from '../engine/kernelStore';
import { closeLibraryForTests, LIBRARY_DB, loadCharts } from '../library/library';
import { defaultVisibility, loadVisibility, saveVisibility } from '../lines/visibility';
import { createSettingsStore, DEFAULT_SETTINGS } from '../scout/settings';
import { loadPartner } from '../workspace/duo/partnerStore';
import { readGuestFavorites } from '../workspace/store/favorites';
import { readGuestChart } from '../workspace/store/guestChart';
import { readMapView, writeMapView, DEFAULT_MAP_VIEW, MAP_VIEW_KEY } from '../workspace/store/mapView';
import { listProjects, openableProjectId, readProject } from '../workspace/store/projects';
import { StorageNotice } from './StorageNotice';
import { noticeSentences, noticeState, RECOVERED_PREFIX, RECOVERY_DB, recoveredCopies, recoveredRecords, resetRecoveryForTests, setAside, storeName } from './recovery';

const PROJECT = 'guest_project_0190a1b2-c3d4-7000-8000-000000000001';
const QUOTA = 5_000_000;

interface Store {
  key: string;
  /** what the reader gives */
  read: () => unknown;
  /** what it gives with nothing stored */
  empty: unknown;
  /** a readable value with a field missing, and whether the reader must refuse it */
  missing: { text: string; refused: boolean };
  /** settings stores are versioned ({ state, version: 0 }) */
  versioned?: string;
  /** a broken entry stays under its key besides its copy */
  inPlace?: boolean;
}

const STORES: Store[] = [
  {
    key: 'astro-store',
    read: () => loadVisibility(),
    empty: defaultVisibility(),
    missing: { text: '{"state":{},"version":0}', refused: false },
    versioned: '{"state":{"visibility":{"showParans":true}},"version":3}',
  },
  {
    key: 'natal-chart-store',
    read: () => loadSettings(),
    empty: DEFAULT_CHART_SETTINGS,
    missing: { text: '{"state":{"houseSystem":"koch"},"version":0}', refused: false },
    versioned: '{"state":{"houseSystem":"koch"},"version":1}',
  },
  {
    key: 'scout-pipeline-settings',
    read: () => createSettingsStore().get(),
    empty: DEFAULT_SETTINGS,
    missing: { text: '{"state":{},"version":0}', refused: false },
    versioned: '{"state":{"vedicMode":true},"version":2}',
  },
  {
    key: MAP_VIEW_KEY,
    read: () => readMapView('p1'),
    empty: DEFAULT_MAP_VIEW,
    missing: { text: '{"state":{},"version":0}', refused: false },
    versioned: '{"state":{"projects":{"p1":{"surface":"map"}}},"version":9}',
  },
  {
    key: 'compatibility-store',
    read: () => loadPartner(),
    empty: null,
    missing: { text: '{"state":{"mode":"honeymoon"},"version":0}', refused: false },
    versioned: '{"state":{"partnerChart":null},"version":1}',
  },
  {
    key: 'astro_partner_chart',
    read: () => loadPartner(),
    empty: null,
    missing: { text: '{"name":"Ana","birthDate":"1990-01-02","latitude":1,"longitude":2}', refused: true },
  },
  { key: 'guest_favorite_cities', read: () => readGuestFavorites(), empty: [], missing: { text: '[]', refused: false } },
  { key: 'guest_birth_map', read: () => readGuestChart(), empty: null, missing: { text: '{"name":"No id"}', refused: true } },
  {
    key: PROJECT,
    read: () => readProject(PROJECT.slice('guest_project_'.length)),
    empty: null,
    missing: { text: '{}', refused: false },
    inPlace: true,
  },
];

const FAULTS: { fault: string; text: (s: Store) => string | undefined }[] = [
  { fault: 'invalid JSON', text: () => '{"state": {"visibility": tru' },
  { fault: 'a wrong type', text: () => '42' },
  { fault: 'a list for a record', text: (s) => (s.key === 'guest_favorite_cities' ? '{"0":{}}' : '[1,2,3]') },
  { fault: 'a newer version', text: (s) => s.versioned },
  { fault: 'a value of megabytes', text: () => `{"junk":"${'x'.repeat(1_500_000)}` },
];

function recoveredOf(key: string): string[] {
  return Object.entries(recoveredCopies())
    .filter(([k]) => k.startsWith(`${RECOVERED_PREFIX}${key}:`))
    .map(([, v]) => v);
}

/** Fills the store so that only `room` more characters fit. */
function fill(room: number) {
  const used = Object.keys(localStorage).reduce((n, k) => n + k.length + (localStorage.getItem(k) ?? '').length, 0);
  localStorage.setItem('filler', 'f'.repeat(QUOTA - used - 'filler'.length - room));
}

beforeEach(() => {
  localStorage.clear();
  resetRecoveryForTests();
});

describe('a broken stored value', () => {
  const cases = STORES.flatMap((s) => FAULTS.filter((f) => f.text(s) !== undefined).map((f) => ({ ...f, store: s, name: `${s.key}: ${f.fault}` })));
  it.each(cases)('$name reads as empty, is kept aside whole and is named in the notice', ({ store, text }) => {
    const raw = text(store)!;
    localStorage.setItem(store.key, raw);
    expect(store.read()).toEqual(store.empty);
    expect(localStorage.getItem(store.key)).toBe(store.inPlace ? raw : null);
    expect(recoveredOf(store.key)).toEqual([raw]);
    expect(noticeState().reset).toEqual([storeName(store.key)]);
    // a second start keeps the one copy (and finds nothing broken unless it stayed in place)
    resetRecoveryForTests();
    expect(store.read()).toEqual(store.empty);
    expect(noticeState().reset).toEqual(store.inPlace ? [storeName(store.key)] : []);
    expect(recoveredOf(store.key)).toEqual([raw]);
  });

  it.each(STORES.map((s) => ({ ...s.missing, key: s.key, store: s })))('$key with a field missing is refused=$refused', ({ store, text, refused }) => {
    localStorage.setItem(store.key, text);
    store.read();
    expect(localStorage.getItem(store.key)).toBe(refused ? null : text);
    expect(recoveredOf(store.key)).toEqual(refused ? [text] : []);
    expect(noticeState().reset.length).toBe(refused ? 1 : 0);
  });

  it('a field of the wrong type takes its default and the rest is kept, with nothing set aside', () => {
    localStorage.setItem('astro-store', JSON.stringify({ state: { visibility: { planets: 5, showParans: true, showAspects: 'yes' } }, version: 0 }));
    expect(loadVisibility()).toEqual({ ...defaultVisibility(), showParans: true });
    expect(recoveredCopies()).toEqual({});
    expect(noticeSentences()).toEqual([]);
  });

  it('a later recovery of the same key never overwrites an earlier copy', () => {
    localStorage.setItem('astro-store', 'first');
    setAside('astro-store', 'unreadable', localStorage, 1000);
    localStorage.setItem('astro-store', 'second');
    setAside('astro-store', 'unreadable', localStorage, 1000);
    expect(recoveredCopies()).toEqual({ 'recovered:astro-store:1000': 'first', 'recovered:astro-store:1000-2': 'second' });
  });

  it('a value too large to copy stays where it is, untouched by later writes, and reads as empty', () => {
    const huge = `{"state":${'['.repeat(10)}${'y'.repeat(3_000_000)}`;
    localStorage.setItem('natal-chart-store', huge);
    expect(loadSettings()).toEqual(DEFAULT_CHART_SETTINGS);
    expect(localStorage.getItem('natal-chart-store')).toBe(huge);
    saveSettings({ ...DEFAULT_CHART_SETTINGS, houseSystem: 'koch' });
    expect(localStorage.getItem('natal-chart-store')).toBe(huge);
    expect(loadSettings()).toEqual(DEFAULT_CHART_SETTINGS);
    expect(noticeSentences()).toEqual([
      'Your chart settings could not be read and were reset; the old copy is kept.',
      'Your latest changes could not be saved because the storage is full; they stay in use until the studio closes.',
    ]);
  });

  it('a broken project still opens under its id, is copied once, and its copy outlives the next save', () => {
    const broken = '{"id":"broken","nodes":[';
    localStorage.setItem('guestBirthChartCurrentProjectId', 'broken');
    localStorage.setItem('guest_project_broken', broken);
    expect(openableProjectId()).toBe('broken');
    expect(listProjects()).toEqual([]);
    expect(readProject('broken')).toBeNull();
    expect(recoveredOf('guest_project_broken')).toEqual([broken]);
    localStorage.setItem('guest_project_broken', JSON.stringify({ id: 'broken', name: 'Saved again', nodes: [], edges: [] }));
    expect(readProject('broken')?.name).toBe('Saved again');
    expect(recoveredOf('guest_project_broken')).toEqual([broken]);
  });
});

describe('a full store on write', () => {
  it.each([
    ['line display settings', () => saveVisibility({ ...defaultVisibility(), showParans: true })],
    ['chart settings', () => saveSettings({ ...DEFAULT_CHART_SETTINGS, houseSystem: 'koch' })],
    ['map view', () => expect(writeMapView('p1', { surface: 'map', projection: 'equirectangular' })).toBe(false)],
  ])('%s: the write is refused without a throw and the user is told once', (_name, write) => {
    fill(10);
    expect(write).not.toThrow();
    expect(write).not.toThrow();
    expect(noticeSentences()).toEqual(['Your latest changes could not be saved because the storage is full; they stay in use until the studio closes.']);
  });

  it('the scout settings stay in memory when they cannot be written', () => {
    const store = createSettingsStore();
    fill(10);
    store.setVedicMode(true);
    expect(store.get().vedicMode).toBe(true);
    expect(localStorage.getItem('scout-pipeline-settings')).toBeNull();
    expect(noticeState().saveFailed).toBe(true);
  });
});

describe('the storage notice', () => {
  afterEach(() => resetRecoveryForTests());

  it('names everything reset in one sentence, is dismissed, and shows again for a new finding only', () => {
    render(<StorageNotice />);
    expect(screen.queryByRole('status')).toBeNull();
    act(() => {
      localStorage.setItem('astro-store', '{');
      localStorage.setItem('guest_favorite_cities', '{');
      loadVisibility();
      readGuestFavorites();
    });
    expect(screen.getByRole('status').textContent).toBe(
      'Your line display settings and favourite places could not be read and were reset; the old copies are kept.',
    );
    act(() => screen.getByRole('button', { name: 'Dismiss storage notice' }).click());
    expect(screen.queryByRole('status')).toBeNull();
    act(() => {
      localStorage.setItem('natal-chart-store', '{');
      loadSettings();
    });
    expect(screen.getByRole('status').textContent).toBe('Your chart settings could not be read and were reset; the old copy is kept.');
  });
});

describe('a broken record in the record databases', () => {
  async function drop(name: string) {
    await new Promise<void>((done) => {
      const r = indexedDB.deleteDatabase(name);
      r.onsuccess = r.onerror = r.onblocked = () => done();
    });
  }
  beforeEach(async () => {
    await closeLibraryForTests();
    await drop(LIBRARY_DB);
    await drop(RECOVERY_DB);
    await drop(EPHEMERIS_DB);
  });
  afterEach(() => closeLibraryForTests());

  const good = { id: 'c1', user_id: 'guest', name: 'Ana', birth_date: '1990-01-02', birth_time: '08:30', latitude: 1, longitude: 2, city_name: null, timezone: null, is_default: true, gender: null, avatar_seed: null, avatar_url: null, created_at: '2026-01-01T00:00:00.000Z', updated_at: '2026-01-01T00:00:00.000Z' };

  it('charts that are no charts are moved to the recovery database; the others load', async () => {
    const broken = [
      { id: 'c2', name: 7, created_at: '2026-01-02T00:00:00.000Z' },
      { ...good, id: 'c3', latitude: 'north' },
      { id: 'c4' },
    ];
    const db = await openDB(LIBRARY_DB, 1, { upgrade: (d) => void d.createObjectStore('charts', { keyPath: 'id' }) });
    for (const c of [good, ...broken]) await db.put('charts', c);
    db.close();
    expect(await loadCharts()).toEqual([good]);
    expect((await recoveredRecords()).map((r) => r.value)).toEqual(broken);
    expect(noticeState().reset).toEqual(['saved charts']);
    // moved, not copied again on the next start
    resetRecoveryForTests();
    expect(await loadCharts()).toEqual([good]);
    expect(noticeState().reset).toEqual([]);
    expect(await recoveredRecords()).toHaveLength(3);
  });

  it('a library written by a newer version reads as unavailable and is left as it is', async () => {
    const db = await openDB(LIBRARY_DB, 5, { upgrade: (d) => void d.createObjectStore('charts', { keyPath: 'id' }) });
    await db.put('charts', good);
    db.close();
    expect(await loadCharts()).toBeNull();
    expect(noticeSentences()).toEqual(['Your saved charts were saved by a newer version of Lineatlas and are left as they are.']);
    const again = await openDB(LIBRARY_DB);
    expect(again.version).toBe(5);
    expect(await again.getAll('charts')).toEqual([good]);
    again.close();
  });

  it('an ephemeris record without its bytes is moved aside and reads as none', async () => {
    const db = await openDB(EPHEMERIS_DB, 1, { upgrade: (d) => void d.createObjectStore('kernels', { keyPath: 'slot' }) });
    await db.put('kernels', { slot: 'planets', name: 'de440.bsp', bytes: 'not bytes', addedAt: 1 });
    db.close();
    expect(await readUserKernel()).toBeNull();
    expect((await recoveredRecords()).map((r) => [r.database, r.store, r.key])).toEqual([[EPHEMERIS_DB, 'kernels', 'planets']]);
    expect(noticeState().reset).toEqual(['ephemeris file']);
  });
});
