import { beforeEach, describe, expect, it, vi } from 'vitest';
import 'fake-indexeddb/auto';
import { KEYS, readPersistedState, readVisibility, writePersistedState } from '../../storage/localStore';
import { upgradeStorage } from './migration';
import { ProjectStore, guestBootstrap, listProjects, openableProjectId, readProject } from './projects';
import { syncGuestChart, readGuestChart } from './guestChart';
import { saveChart } from './charts';
import { guestFavorites, isFavorite, samePlace, subscribeFavorites } from './favorites';
import { storePendingBirth, takePendingBirth } from './pendingBirth';
import { deriveAvatarSeed, getCachedAvatar, hairStyles, putCachedAvatar, shuffledSeed } from './avatar';
import type { FavoriteCity, Person, QuickBirthEntry } from './types';

const person = (over: Partial<Person> = {}): Person => ({
  id: 'p1',
  name: 'Ada',
  birthDate: '1990-04-12',
  birthTime: '08:30',
  gender: 'she_her',
  status: 'alive',
  locations: [{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, tzId: 'Europe/Paris', date: '1990-04-12' }],
  avatarSeed: null,
  avatarUrl: null,
  ...over,
});

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('storage upgrade to v3', () => {
  const familyTree = {
    id: 'old1',
    name: 'Family Tree',
    is_permanent: false,
    nodes: [
      { id: 'a', type: 'person', position: { x: 0, y: 0 }, data: { id: 'a', name: 'Ann', gender: 'female', birthDate: '1970-01-02', birthTime: '03:04', locations: [{ type: 'birth', place: 'Oslo', lat: 59.9, lng: 10.7, tzId: 'Europe/Oslo' }] } },
      { id: 'b', type: 'person', position: { x: 1, y: 0 }, data: { id: 'b', name: 'Bob', gender: 'male' } },
      { id: 'c', type: 'person', position: { x: 2, y: 0 }, data: { id: 'c', name: 'Cy' } },
    ],
    edges: [{ id: 'e1' }, { id: 'e2' }],
  };

  it('turns a family tree into one birth map, moves the old keys, and a second run changes nothing', () => {
    localStorage.setItem('guest_project_old1', JSON.stringify(familyTree));
    localStorage.setItem('guestFamilyTreeCurrentProjectId', 'old1');
    localStorage.setItem('familyTreeCurrentProjectId', 'x');
    localStorage.setItem(KEYS.userCurrentProject, 'keep');
    localStorage.setItem('familyTreeRememberedNodes', '[]');
    upgradeStorage();
    const p = JSON.parse(localStorage.getItem('guest_project_old1')!);
    expect(p.name).toBe('My Birth Map');
    expect(p.nodes.map((n: { id: string }) => n.id)).toEqual(['a']);
    expect(p.nodes[0].data.gender).toBe('she_her');
    expect(p.edges).toEqual([]);
    expect(localStorage.getItem(KEYS.guestCurrentProject)).toBe('old1');
    expect(localStorage.getItem(KEYS.userCurrentProject)).toBe('keep');
    for (const k of ['guestFamilyTreeCurrentProjectId', 'familyTreeCurrentProjectId', 'familyTreeRememberedNodes']) {
      expect(localStorage.getItem(k)).toBeNull();
    }
    const chart = JSON.parse(localStorage.getItem(KEYS.guestBirthMap)!);
    expect(chart).toMatchObject({ name: 'My Birth Map', birth_date: '1970-01-02', birth_time: '03:04', latitude: 59.9, longitude: 10.7, city_name: 'Oslo', timezone: 'Europe/Oslo', user_id: 'guest', is_default: true });
    expect(localStorage.getItem(KEYS.migration)).toBe('v3');

    const snapshot = JSON.stringify({ ...localStorage });
    localStorage.removeItem(KEYS.migration);
    upgradeStorage();
    expect(JSON.stringify({ ...localStorage })).toBe(snapshot);
  });

  it.each([
    ['unparsable JSON', '{"nodes": ['],
    ['a JSON string', '"hello"'],
    ['a list', '[1,2]'],
    ['nodes of the wrong kind', '{"name":"Family Tree","nodes":"x","edges":7}'],
  ])('skips or repairs %s and still finishes', (_name, text) => {
    localStorage.setItem('guest_project_bad', text);
    localStorage.setItem('guest_project_good', JSON.stringify(familyTree));
    expect(() => upgradeStorage()).not.toThrow();
    expect(localStorage.getItem(KEYS.migration)).toBe('v3');
    expect(JSON.parse(localStorage.getItem('guest_project_good')!).nodes).toHaveLength(1);
  });

  it('stops at once when the marker reads v3', () => {
    localStorage.setItem(KEYS.migration, 'v3');
    localStorage.setItem('guest_project_old1', JSON.stringify(familyTree));
    upgradeStorage();
    expect(JSON.parse(localStorage.getItem('guest_project_old1')!).name).toBe('Family Tree');
  });

  it('ignores a store that throws on every write', () => {
    localStorage.setItem('guest_project_old1', JSON.stringify(familyTree));
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => upgradeStorage()).not.toThrow();
    expect(JSON.parse(localStorage.getItem('guest_project_old1')!).name).toBe('Family Tree');
  });
});

describe('guest bootstrap and first start', () => {
  it('creates exactly one "My Birth Map" on an empty store and reuses it on the next start', () => {
    const store = new ProjectStore(() => {});
    store.load();
    const first = store.getState();
    expect(first.projects).toHaveLength(1);
    expect(first.projectName).toBe('My Birth Map');
    expect(first.projectId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(localStorage.getItem(KEYS.guestCurrentProject)).toBe(first.projectId);
    expect(readProject(first.projectId!)).toMatchObject({ is_permanent: false, nodes: [], edges: [] });

    const again = new ProjectStore(() => {});
    again.load();
    expect(again.getState().projectId).toBe(first.projectId);
    expect(listProjects()).toHaveLength(1);
  });

  it.each([
    ['the stored current id', { [KEYS.guestCurrentProject]: 'cur', guest_project_other: '{}' }, 'cur'],
    ['else the first project key, stored as current', { guest_project_other: '{}' }, 'other'],
  ])('uses %s', (_n, entries, expected) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    expect(guestBootstrap()).toBe(expected);
    expect(localStorage.getItem(KEYS.guestCurrentProject)).toBe(expected);
  });

  it.each([
    ['a stored project', { guest_project_other: '{}' }, 'other'],
    ['nothing else', {}, 'new'],
  ])('a current id whose entry is gone falls back to %s', (_n, entries, expected) => {
    localStorage.setItem(KEYS.guestCurrentProject, 'gone');
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    const id = openableProjectId();
    expect(id).not.toBe('gone');
    if (expected !== 'new') expect(id).toBe(expected);
    expect(localStorage.getItem(KEYS.projectPrefix + id)).not.toBeNull();
    expect(localStorage.getItem(KEYS.guestCurrentProject)).toBe(id);
  });

  it('opens a project whose entry is corrupted, and skips corrupted entries in the list', () => {
    localStorage.setItem('guest_project_broken', '{not json');
    localStorage.setItem('guest_project_ok', JSON.stringify({ id: 'ok', name: 'Mine', nodes: [{ type: 'person', data: { name: 'X', locations: 'bad' } }] }));
    const store = new ProjectStore(() => {});
    store.load('broken');
    expect(store.getState()).toMatchObject({ projectId: 'broken', projectName: 'My Birth Map', person: null, dataLoaded: true });
    expect(store.getState().projects.map((p) => p.id)).toEqual(['ok']);
    store.load('ok');
    expect(store.getState().person).toMatchObject({ name: 'X', locations: [], gender: 'prefer_not_to_say' });
  });

  it('lists projects newest first, a missing timestamp counting as the epoch', () => {
    localStorage.setItem('guest_project_a', JSON.stringify({ name: 'A' }));
    localStorage.setItem('guest_project_b', JSON.stringify({ name: 'B', created_at: '2024-01-01T00:00:00Z' }));
    localStorage.setItem('guest_project_c', JSON.stringify({ name: 'C', created_at: '2025-01-01T00:00:00Z' }));
    expect(listProjects().map((p) => p.name)).toEqual(['C', 'B', 'A']);
  });
});

describe('project operations', () => {
  it('speak their messages and keep the stored project in step', () => {
    const messages: string[] = [];
    const store = new ProjectStore((t) => messages.push(t));
    store.load();
    const id = store.getState().projectId!;
    store.selectProject(id);
    expect(store.renameProject('   ')).toBe(false);
    store.renameProject('Trips');
    store.savePerson(person());
    expect(readProject(id)!.nodes[0]!.data.name).toBe('Ada');
    store.saveProject();
    const other = store.createNewProject('Second')!;
    store.selectProject(id);
    expect(store.getState().person?.name).toBe('Ada');
    store.selectProject('missing');
    store.clearProjectData();
    expect(readProject(id)!.nodes).toEqual([]);
    expect(readProject(other)!.name).toBe('Second');
    expect(messages).toEqual([
      'This project is already open.',
      'Project name cannot be empty.',
      'Project renamed to: Trips',
      'Saved!',
      'Creating project "Second"...',
      'Project "Second" created.',
      'Could not find local project.',
      'Project data cleared.',
    ]);
  });

  it('keeps the previous person when the store refuses the write', () => {
    const store = new ProjectStore(() => {});
    store.load();
    store.savePerson(person());
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(store.savePerson(person({ name: 'Other' }))).toBe(false);
    expect(store.getState().person?.name).toBe('Ada');
    expect(readProject(store.getState().projectId!)!.nodes[0]!.data.name).toBe('Ada');
  });

  it('clears birth data but keeps other locations', () => {
    const store = new ProjectStore(() => {});
    store.load();
    store.savePerson(person({ locations: [...person().locations, { type: 'home', place: 'Rome', lat: 41.9, lng: 12.5 }] }));
    store.clearBirthData();
    const p = store.getState().person!;
    expect([p.birthDate, p.birthTime, p.locations.map((l) => l.type)]).toEqual([undefined, undefined, ['home']]);
  });
});

describe('guest chart in step with the person', () => {
  it.each([
    ['full birth data', person(), 'Trips', { name: 'Trips', birth_time: '08:30', city_name: 'Paris, France', gender: 'she_her' }],
    ['no birth time', person({ birthTime: undefined }), '', { name: 'Ada', birth_time: null }],
    ['no birth date', person({ birthDate: undefined }), '', null],
    ['zero latitude', person({ locations: [{ type: 'birth', place: 'x', lat: 0, lng: 5 }] }), '', null],
  ])('%s', (_n, p, projectName, expected) => {
    syncGuestChart(p, projectName);
    if (expected === null) expect(localStorage.getItem(KEYS.guestBirthMap)).toBeNull();
    else expect(readGuestChart()).toMatchObject(expected);
  });

  it('writes only when the chart changed, keeping its id and its name', () => {
    expect(syncGuestChart(person(), '', 1000)).toBe(true);
    const id = readGuestChart()!.id;
    expect(syncGuestChart(person(), '', 2000)).toBe(false);
    // a renamed person or project does not rename a chart that has a name
    expect(syncGuestChart(person({ name: 'Bea' }), 'Trips', 2500)).toBe(false);
    expect(syncGuestChart(person({ name: 'Bea', birthTime: '09:00' }), 'Trips', 3000)).toBe(true);
    expect(readGuestChart()).toMatchObject({ id, name: 'Ada', birth_time: '09:00', updated_at: new Date(3000).toISOString() });
  });

  it.each([
    ['renamed in the chart dialog', 'Grandma', 'Grandma'],
    ['named by a quick entry', 'Paris Chart', 'Paris Chart'],
    ['without a name', '', 'Trips'],
  ])('a stored chart %s keeps its name: %j → %j', (_n, storedName, expected) => {
    const chart = saveChart({ name: storedName, birth_date: '1990-04-12', latitude: 48.85341, longitude: 2.3488 }, 1000)!;
    const before = Object.keys(JSON.parse(localStorage.getItem(KEYS.guestBirthMap)!)).sort();
    expect(syncGuestChart(person(), 'Trips', 2000)).toBe(true);
    expect(readGuestChart()).toMatchObject({ id: chart.id, name: expected, birth_time: '08:30' });
    // the stored record keeps its fields
    expect(Object.keys(JSON.parse(localStorage.getItem(KEYS.guestBirthMap)!)).sort()).toEqual(before);
  });
});

describe('favourites', () => {
  const fav = (id: string, lat: number, lng: number): FavoriteCity => ({
    id, user_id: 'guest', latitude: lat, longitude: lng, city_name: `City ${id}`, country: 'FR', notes: null, created_at: '', updated_at: '',
  });

  it.each([
    [51.50001, 0.1, 51.50004, 0.1, true],
    [51.50004, 0.1, 51.50006, 0.1, false],
    [-33.86881, 151.20929, -33.8688, 151.2093, true],
    [10, 20, 10, 20.0002, false],
  ])('%f,%f vs %f,%f → same place %s', (a, b, c, d, same) => {
    expect(samePlace(a, b, c, d)).toBe(same);
    expect(isFavorite([fav('x', a, b)], c, d)).toBe(same);
  });

  it('adds, removes and edits notes locally, with their messages', () => {
    localStorage.setItem(KEYS.guestFavorites, JSON.stringify([fav('1', 1, 1), 'junk', fav('2', 2, 2), fav('3', 3, 3)]));
    const messages: string[] = [];
    const changes = vi.fn();
    const off = subscribeFavorites(changes);
    const ops = guestFavorites((t) => messages.push(t), () => new Date(5000));
    expect(ops.list().map((f) => f.id)).toEqual(['1', '2', '3']);
    expect(ops.toggleFavorite(51.50001, 0.1, 'London', 'GB')).toBe(true);
    expect(ops.isFavorite(51.50004, 0.1)).toBe(true);
    expect(ops.toggleFavorite(1.00001, 1, 'One')).toBe(true);
    expect(ops.updateFavoriteNotes('2', 'nice')).toBe(true);
    expect(ops.updateFavoriteNotes('missing', 'x')).toBe(false);
    ops.removeMultipleFavorites(['3']);
    const stamp = new Date(5000).toISOString();
    expect(ops.list()).toEqual([
      { ...fav('2', 2, 2), notes: 'nice', updated_at: stamp },
      { id: expect.stringMatching(/^[0-9a-f-]{36}$/), user_id: 'guest', latitude: 51.50001, longitude: 0.1, city_name: 'London', country: 'GB', notes: null, created_at: stamp, updated_at: stamp },
    ]);
    // the same place again (agreeing at 4 decimals) removes it
    expect(ops.toggleFavorite(51.50004, 0.1, 'London')).toBe(true);
    expect(ops.list().map((f) => f.id)).toEqual(['2']);
    expect(messages).toEqual(['Added London to favorites', 'Removed City 1 from favorites', 'Removed London from favorites']);
    expect(changes).toHaveBeenCalledTimes(5);
    off();
  });

  it('reports a refused write and keeps the list', () => {
    localStorage.setItem(KEYS.guestFavorites, JSON.stringify([fav('1', 1, 1)]));
    const messages: string[] = [];
    const ops = guestFavorites((t) => messages.push(t));
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(ops.toggleFavorite(5, 5, 'Nowhere')).toBe(false);
    expect(ops.toggleFavorite(Number.NaN, 5, 'Nowhere')).toBe(false);
    expect(messages).toEqual(['Failed to save favorite', 'Failed to save favorite']);
    expect(ops.list().map((f) => f.id)).toEqual(['1']);
  });
});

describe('pending birth entry', () => {
  const entry: QuickBirthEntry = { lat: 1, lng: 2, date: '2000-01-01', time: '12:00', chartId: 'c', avatarSeed: null, avatarUrl: null };
  it.each([
    [59, true],
    [61, false],
    [-5, false],
  ])('an entry %i minutes old is applied: %s (and removed either way)', (minutes, applied) => {
    const now = 10_000_000;
    storePendingBirth(entry, now - minutes * 60_000);
    expect(takePendingBirth(now) !== null).toBe(applied);
    expect(localStorage.getItem(KEYS.pendingBirthMap)).toBeNull();
  });
  it('ignores an entry that cannot be parsed', () => {
    localStorage.setItem(KEYS.pendingBirthMap, '{oops');
    expect(takePendingBirth()).toBeNull();
  });
});

describe('persisted settings stores', () => {
  it('keep only their listed fields under { state, version: 0 }', () => {
    writePersistedState(KEYS.compatibilityStore, ['partnerChart', 'mode'], { partnerChart: null, mode: 'duo', junk: 1 });
    expect(JSON.parse(localStorage.getItem(KEYS.compatibilityStore)!)).toEqual({ state: { partnerChart: null, mode: 'duo' }, version: 0 });
    localStorage.setItem(KEYS.natalChartStore, '[1]');
    expect(readPersistedState(KEYS.natalChartStore, ['settings'])).toEqual({});
  });
  it('visibility: stored non-null fields override, later fields keep their defaults', () => {
    localStorage.setItem(KEYS.astroStore, JSON.stringify({ state: { visibility: { sun: false, moon: null } }, version: 0 }));
    expect(readVisibility({ sun: true, moon: true, added: true })).toEqual({ sun: false, moon: true, added: true });
  });
});

describe('avatars', () => {
  it('derives the seed from SHA-256 of the person text', async () => {
    // sha256("Ada-1990-04-12T08:30-48.85,2.35")
    const seed = await deriveAvatarSeed({ name: 'Ada', birthDate: '1990-04-12', birthTime: '08:30', lat: 48.85, lng: 2.35 });
    const { createHash } = await import('node:crypto');
    expect(seed).toBe(createHash('sha256').update('Ada-1990-04-12T08:30-48.85,2.35').digest('hex').slice(0, 16));
    expect(await deriveAvatarSeed({})).toBe(createHash('sha256').update('-T-,').digest('hex').slice(0, 16));
  });
  it('shuffle seeds and hair lists by age and gender', () => {
    expect(shuffledSeed(123, () => 0.5)).toBe('avatar-123-iiiiiiii');
    expect(hairStyles(1, 'she_her')).toEqual(['shavedHead']);
    expect(hairStyles(10, 'he_him')).toEqual(['shortHair', 'bowlCutHair', 'bangs']);
    expect(hairStyles(30, 'he_him')).toContain('mohawk');
    expect(hairStyles(null, 'they_them')).toHaveLength(8);
  });
  it('caches an image per project and person in AvatarDB', async () => {
    await putCachedAvatar('p', 'a', new Blob(['x']));
    expect(await getCachedAvatar('p', 'a')).not.toBeNull();
    expect(await getCachedAvatar('p', 'b')).toBeNull();
  });
});
