// Everything this version keeps in localStorage, read back through the loaders the workspace
// uses. Each fixture is a snapshot of localStorage entries as this version writes them (a string
// entry is stored as it is, any other value as its JSON). A later version must read the same
// birth, chart, partner, favourites and settings out of them, and write back what it read.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readOnboarded, writeOnboarded } from '../desktop/onboardingFlag';
import { chartStore } from '../chart/settings';
import { loadVisibility, saveVisibility } from '../lines/visibility';
import { createSettingsStore } from '../scout/settings';
import { formFromPerson } from '../workspace/entry/birthForm';
import { loadPartner, birthOfPartner, savePartner, type PartnerChart } from '../workspace/duo/partnerStore';
import { applyQuickEntry, loadCharts, personFromChart, updateChart } from '../workspace/store/charts';
import { guestFavorites } from '../workspace/store/favorites';
import { syncGuestChart } from '../workspace/store/guestChart';
import { upgradeStorage } from '../workspace/store/migration';
import { storePendingBirth, takePendingBirth } from '../workspace/store/pendingBirth';
import { ProjectStore } from '../workspace/store/projects';
import { birthOfPerson, type BirthChart, type Person } from '../workspace/store/types';
import chartSettingsFixture from './fixtures/chart-settings.json';
import favoritesFixture from './fixtures/favorites.json';
import guestChartFixture from './fixtures/guest-chart.json';
import layerVisibilityFixture from './fixtures/layer-visibility.json';
import legacyFamilyTreeFixture from './fixtures/legacy-family-tree.json';
import onboardedFixture from './fixtures/onboarded.json';
import partnerCompatibilityFixture from './fixtures/partner-compatibility-store.json';
import partnerFixture from './fixtures/partner.json';
import pendingBirthFixture from './fixtures/pending-birth.json';
import personProjectFixture from './fixtures/person-project.json';
import scoutSettingsFixture from './fixtures/scout-settings.json';

type Entries = Record<string, unknown>;

function put(entries: Entries): void {
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
}

const asEntry = (text: string): unknown => (text.startsWith('{') || text.startsWith('[') ? JSON.parse(text) : text);

/** localStorage in the fixtures' notation. */
function stored(): Entries {
  const out: Entries = {};
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)!;
    out[key] = asEntry(localStorage.getItem(key)!);
  }
  return out;
}

/** The entries `save` writes, in the fixtures' notation (a save that writes nothing shows as {}). */
function writesOf(save: () => unknown): Entries {
  const spy = vi.spyOn(Storage.prototype, 'setItem');
  try {
    save();
    return Object.fromEntries(spy.mock.calls.map(([key, text]) => [key, asEntry(text)]));
  } finally {
    spy.mockRestore();
  }
}

const only = (fixture: Entries, key: string): Entries => ({ [key]: fixture[key] });

/** A birth in the terms of the expectations below. */
interface ExpectedBirth {
  localDate: string;
  localTime: string;
  latitude: number;
  longitude: number;
  zone: string | undefined;
  place: string | undefined;
  timeUncertaintyMinutes: number | undefined;
}

// The birth the workspace reads from a stored person and from the partner, in those terms: the
// only place that follows the interface's birth shape; the expected values stay as they are.
function personBirth(person: Person | null | undefined): ExpectedBirth | null {
  const r = birthOfPerson(person);
  if (!r) return null;
  const { name, latitude, longitude, zone } = r.place;
  return { localDate: r.localDate, localTime: r.localTime, latitude, longitude, zone, place: name, timeUncertaintyMinutes: r.timeUncertaintyMinutes };
}

function partnerBirth(partner: PartnerChart | null): ExpectedBirth | null {
  const r = birthOfPartner(partner);
  if (!r) return null;
  const { name, latitude, longitude, zone } = r.place;
  return { localDate: r.localDate, localTime: r.localTime, latitude, longitude, zone, place: name, timeUncertaintyMinutes: r.timeUncertaintyMinutes };
}

const noop = () => {};
const PROJECT_ID = '018f3361-d280-70e5-a9bd-c24497029a71';
const LATER = Date.parse('2024-06-15T18:20:00.000Z');

const KATHMANDU: ExpectedBirth = {
  localDate: '1990-04-12',
  localTime: '08:30',
  latitude: 27.7172,
  longitude: 85.324,
  zone: 'Asia/Kathmandu',
  place: 'Kathmandu, Nepal',
  timeUncertaintyMinutes: 15,
};
/** the same birth without the uncertainty (a saved chart or an old record does not hold one) */
const KATHMANDU_EXACT: ExpectedBirth = { ...KATHMANDU, timeUncertaintyMinutes: undefined };

const NEW_YORK: ExpectedBirth = {
  localDate: '1988-11-03',
  localTime: '19:45',
  latitude: 40.7128,
  longitude: -74.006,
  zone: 'America/New_York',
  place: 'New York, NY, USA',
  timeUncertaintyMinutes: undefined,
};

const GUEST_CHART: BirthChart = {
  id: 'guest-1714554000000',
  user_id: 'guest',
  name: "Asha's Map",
  birth_date: '1990-04-12',
  birth_time: '08:30',
  latitude: 27.7172,
  longitude: 85.324,
  city_name: 'Kathmandu, Nepal',
  timezone: 'Asia/Kathmandu',
  is_default: true,
  gender: 'she_her',
  avatar_seed: '7ca1ce0930702774',
  avatar_url: null,
  created_at: '2024-05-01T09:00:00.000Z',
  updated_at: '2024-05-01T09:00:00.000Z',
};

beforeEach(() => {
  localStorage.clear();
  chartStore.reset();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('person and project', () => {
  function open(): ProjectStore {
    put(personProjectFixture);
    // start-up runs the upgrade first; a store already at "v3" is left as it is
    upgradeStorage();
    const store = new ProjectStore(noop);
    store.load();
    return store;
  }

  it('opens the stored project with the same person and birth, writing nothing', () => {
    const s = open().getState();
    expect(s).toMatchObject({
      projectId: PROJECT_ID,
      projectName: "Asha's Map",
      isPermanent: false,
      projects: [{ id: PROJECT_ID, name: "Asha's Map", is_permanent: false, created_at: '2024-05-01T09:00:00.000Z' }],
      dataLoaded: true,
    });
    expect(personBirth(s.person)).toEqual(KATHMANDU);
    expect(s.person).toMatchObject({
      id: 'person-asha',
      name: 'Asha Shrestha',
      birthDate: '1990-04-12',
      birthTime: '08:30',
      gender: 'she_her',
      status: 'alive',
      avatarSeed: '7ca1ce0930702774',
      avatarUrl: null,
      timeUncertaintyMinutes: 15,
    });
    expect(s.person!.locations).toHaveLength(1);
    expect(stored()).toEqual(personProjectFixture);
  });

  it('the birth dialog opens on the stored values, uncertainty included', () => {
    expect(formFromPerson(open().getState().person, () => 'unused')).toMatchObject({
      id: 'person-asha',
      name: 'Asha Shrestha',
      birthDate: '1990-04-12',
      birthTime: '08:30',
      gender: 'she_her',
      place: 'Kathmandu, Nepal',
      lat: 27.7172,
      lng: 85.324,
      tzId: 'Asia/Kathmandu',
      avatarSeed: '7ca1ce0930702774',
      uncertainty: '15',
    });
  });

  it.each([
    ['saving the project', (s: ProjectStore) => s.saveProject(null)],
    ['saving the person as loaded', (s: ProjectStore) => s.savePerson(s.getState().person!)],
  ])('%s writes back the same entries', (_name, save) => {
    const store = open();
    expect(writesOf(() => expect(save(store)).toBe(true))).toEqual(only(personProjectFixture, `guest_project_${PROJECT_ID}`));
    expect(stored()).toEqual(personProjectFixture);
  });

  it('with its guest chart beside it, the chart already mirrors the person (no write on start)', () => {
    put(guestChartFixture);
    const s = open().getState();
    expect(writesOf(() => expect(syncGuestChart(s.person, s.projectName, LATER)).toBe(false))).toEqual({});
    expect(stored()).toEqual({ ...personProjectFixture, ...guestChartFixture });
  });
});

describe('guest chart ("guest_birth_map")', () => {
  it('lists the same chart, and choosing it gives the same birth', () => {
    put(guestChartFixture);
    const charts = loadCharts();
    expect(charts).toEqual([GUEST_CHART]);
    const person = personFromChart(charts[0]!, null);
    expect(personBirth(person)).toEqual(KATHMANDU_EXACT);
    expect(person).toMatchObject({ id: 'guest-1714554000000', name: "Asha's Map", gender: 'she_her', avatarSeed: '7ca1ce0930702774', avatarUrl: null });
  });

  it('the person read from it syncs back without a change', () => {
    put(guestChartFixture);
    const person = personFromChart(loadCharts()[0]!, null);
    expect(writesOf(() => expect(syncGuestChart(person, "Asha's Map", LATER)).toBe(false))).toEqual({});
    expect(stored()).toEqual(guestChartFixture);
  });

  it('updating it with its own fields changes only the stamp', () => {
    put(guestChartFixture);
    const { id, user_id: _u, created_at: _c, updated_at: _t, ...fields } = loadCharts()[0]!;
    const written = writesOf(() => expect(updateChart(id, fields, LATER)).not.toBeNull());
    expect(written).toEqual({ guest_birth_map: { ...GUEST_CHART, updated_at: '2024-06-15T18:20:00.000Z' } });
  });
});

describe('partner', () => {
  const SAVED = {
    id: 'guest-1714467600000',
    name: 'Sam Carter',
    birthDate: '1988-11-03',
    birthTime: '19:45',
    latitude: 40.7128,
    longitude: -74.006,
    cityName: 'New York, NY, USA',
    isSaved: true,
    timezone: 'America/New_York',
  };
  const ENTERED = {
    name: 'Sam Carter',
    birthDate: '1988-11-03',
    birthTime: '19:45',
    latitude: 40.7128,
    longitude: -74.006,
    cityName: 'New York, NY, USA',
    isSaved: false,
  };

  it.each([
    ['"astro_partner_chart" (picked from a saved chart)', partnerFixture, SAVED, NEW_YORK],
    // the older settings store: the partner moves to "astro_partner_chart", the old key goes
    ['"compatibility-store" (entered, older place)', partnerCompatibilityFixture, ENTERED, { ...NEW_YORK, zone: undefined }],
  ])('%s loads as the same partner and birth, and saves back the same', (_name, fixture, partner, record) => {
    put(fixture);
    const loaded = loadPartner();
    expect(loaded).toEqual(partner);
    expect(partnerBirth(loaded)).toEqual(record);
    expect(stored()).toEqual({ astro_partner_chart: partner });
    expect(writesOf(() => expect(savePartner(loaded!)).toBe(true))).toEqual({ astro_partner_chart: partner });
  });
});

describe('favourites ("guest_favorite_cities")', () => {
  const LIST = [
    {
      id: '018f3361-d280-70e5-a9bd-c47ffd58f13d',
      user_id: 'guest',
      latitude: 38.7223,
      longitude: -9.1393,
      city_name: 'Lisbon',
      country: 'Portugal',
      notes: null,
      created_at: '2024-05-01T09:01:00.000Z',
      updated_at: '2024-05-01T09:01:00.000Z',
    },
    {
      id: '018f3361-d280-70e5-a9bd-c8b82804934e',
      user_id: 'guest',
      latitude: -33.8688,
      longitude: 151.2093,
      city_name: 'Sydney',
      country: 'Australia',
      notes: 'Jupiter MC nearby',
      created_at: '2024-05-01T09:02:00.000Z',
      updated_at: '2024-05-01T09:03:00.000Z',
    },
  ];

  it('lists the same two places and knows them as favourites', () => {
    put(favoritesFixture);
    const ops = guestFavorites(noop);
    expect(ops.list()).toEqual(LIST);
    expect(ops.isFavorite(38.7223, -9.1393)).toBe(true);
    expect(ops.isFavorite(-33.8688, 151.2093)).toBe(true);
  });

  it('a change that leaves the list as it is writes back the same list', () => {
    put(favoritesFixture);
    expect(writesOf(() => expect(guestFavorites(noop).removeMultipleFavorites([])).toBe(true))).toEqual(favoritesFixture);
    expect(stored()).toEqual(favoritesFixture);
  });

  it('a note edit changes only that note and its stamp', () => {
    put(favoritesFixture);
    const ops = guestFavorites(noop, () => new Date(LATER));
    const written = writesOf(() => expect(ops.updateFavoriteNotes(LIST[1]!.id, 'Jupiter MC nearby')).toBe(true));
    expect(written).toEqual({ guest_favorite_cities: [LIST[0], { ...LIST[1], updated_at: '2024-06-15T18:20:00.000Z' }] });
  });
});

describe('pending birth ("pending_birth_map")', () => {
  const TS = 1714554000000;
  const ENTRY = {
    lat: 27.7172,
    lng: 85.324,
    date: '1990-04-12',
    time: '08:30',
    cityName: 'Kathmandu',
    chartId: 'guest-1714554000000',
    avatarSeed: 'avatar-1714554000000-k3x9p2qa',
    avatarUrl: null,
  };

  it('is taken once, fresh, as the same entry, and applies as the same birth', () => {
    put(pendingBirthFixture);
    const entry = takePendingBirth(TS + 10 * 60_000);
    expect(entry).toEqual(ENTRY);
    expect(stored()).toEqual({});
    const applied = applyQuickEntry(entry!, null, null);
    // the quick entry carries no zone
    expect(personBirth(applied.person)).toEqual({ ...KATHMANDU_EXACT, place: 'Kathmandu', zone: undefined });
    expect(applied.chart).toEqual({
      name: 'Kathmandu Chart',
      birth_date: '1990-04-12',
      birth_time: '08:30',
      latitude: 27.7172,
      longitude: 85.324,
      city_name: 'Kathmandu',
      avatar_seed: 'avatar-1714554000000-k3x9p2qa',
      avatar_url: null,
    });
    expect(writesOf(() => expect(storePendingBirth(entry!, TS)).toBe(true))).toEqual(pendingBirthFixture);
  });
});

describe('settings stores ({state, version: 0})', () => {
  const CHART_SETTINGS = {
    houseSystem: 'whole_sign',
    zodiacType: 'sidereal',
    ayanamsaSystem: 'krishnamurti',
    showHouses: false,
    showAspects: true,
    chartStyle: 'northIndian',
  };
  const VISIBILITY = {
    planets: {
      Sun: true,
      Moon: true,
      Mercury: true,
      Venus: true,
      Mars: true,
      Jupiter: true,
      Saturn: true,
      Uranus: true,
      Neptune: true,
      Pluto: false,
      Chiron: false,
      NorthNode: true,
      SouthNode: true,
    },
    lineTypes: { MC: true, IC: false, ASC: true, DSC: true },
    showAspects: true,
    showHarmoniousAspects: false,
    showDisharmoniousAspects: true,
    aspectTypes: { trine: true, sextile: true, square: true, quincunx: false, sesquisquare: true },
    showParans: true,
    paranAnglePairs: { 'MC-ASC': true, 'MC-DSC': true, 'IC-ASC': true, 'IC-DSC': true, 'MC-IC': false, 'ASC-DSC': true },
    showParanLatitudes: true,
    showZenithPoints: false,
    showLocalSpace: false,
    showLineLabels: true,
    showNakshatras: true,
    showUncertaintyBands: false,
    legendCollapsed: true,
    lines_of: 'zodiacal',
    moon_parallax: false,
    refraction: true,
    showStars: true,
    stars: ['Sirius', 'Regulus'],
    starMaxMagnitude: 2.5,
  };
  const SCOUT = {
    essentialDignity: true,
    houseRulership: false,
    eastWestAsymmetry: true,
    retrogradeModifier: false,
    natalAspects: true,
    paranSynergy: false,
    timingFactor: false,
    aspectLinesEnabled: true,
    vedicMode: true,
    planetSystem: 'custom',
    excludedPlanets: ['Uranus', 'Neptune'],
    ayanamsaSystem: 'raman',
    nodeDrishtiScheme: 'jaimini',
    tarabalaFilterEnabled: true,
    tarabalaFilterMode: 'exclude',
    adventureFactor: 1.2,
    materialFactor: 0.8,
    stabilityPreference: 1.1,
  };

  it.each([
    {
      name: 'chart settings ("natal-chart-store")',
      fixture: chartSettingsFixture,
      expected: CHART_SETTINGS,
      open: () => {
        const value = chartStore.getState().settings;
        return { value, save: () => chartStore.setSettings(value) };
      },
    },
    {
      name: 'layer visibility ("astro-store")',
      fixture: layerVisibilityFixture,
      expected: VISIBILITY,
      open: () => {
        const value = loadVisibility();
        return { value, save: () => saveVisibility(value) };
      },
    },
    {
      name: 'scout settings ("scout-pipeline-settings")',
      fixture: scoutSettingsFixture,
      expected: SCOUT,
      open: () => {
        const store = createSettingsStore();
        // every change writes the whole state; an empty change writes it as loaded
        return { value: store.get(), save: () => store.setOther({}) };
      },
    },
    {
      name: 'desktop onboarding flag',
      fixture: onboardedFixture,
      expected: true,
      open: () => ({ value: readOnboarded(), save: () => writeOnboarded() }),
    },
  ])('$name loads the same values and saves back the same', ({ fixture, expected, open }) => {
    put(fixture);
    const { value, save } = open();
    expect(value).toEqual(expected);
    expect(writesOf(save)).toEqual(fixture);
  });
});

describe('family-tree format before "v3"', () => {
  it('upgrades on start into a project and guest chart with the same birth', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(LATER);
    put(legacyFamilyTreeFixture);
    upgradeStorage();
    const store = new ProjectStore(noop);
    store.load();
    const s = store.getState();
    expect(s).toMatchObject({ projectId: 'ft-2021', projectName: 'My Birth Map', isPermanent: false });
    expect(personBirth(s.person)).toEqual(KATHMANDU_EXACT);
    expect(s.person).toMatchObject({ id: 'p-asha', name: 'Asha Shrestha', gender: 'she_her', status: 'alive' });

    const charts = loadCharts();
    expect(charts).toEqual([
      {
        id: `guest-${LATER}`,
        user_id: 'guest',
        is_default: true,
        created_at: '2024-06-15T18:20:00.000Z',
        updated_at: '2024-06-15T18:20:00.000Z',
        name: 'My Birth Map',
        birth_date: '1990-04-12',
        birth_time: '08:30',
        latitude: 27.7172,
        longitude: 85.324,
        city_name: 'Kathmandu, Nepal',
        timezone: 'Asia/Kathmandu',
      },
    ]);
    expect(personBirth(personFromChart(charts[0]!, null))).toEqual(KATHMANDU_EXACT);

    const after = stored();
    expect(after).toMatchObject({ lineatlasStorageMigration: 'v3', guestBirthChartCurrentProjectId: 'ft-2021' });
    expect(Object.keys(after)).not.toContain('guestFamilyTreeCurrentProjectId');
    expect(Object.keys(after)).not.toContain('familyTreeRememberedNodes');
  });
});
