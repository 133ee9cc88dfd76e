// The guest's chart list (one chart, "guest_birth_map") and applying a chart or a quick
// birth entry to the current person.
import { EMPTY_CHART_FIELDS } from '../../library/chart';
import { KEYS, removeKey, writeText } from '../../storage/localStore';
import { guestChartShell, readGuestChart } from './guestChart';
import { entryPlace } from './pendingBirth';
import { DEFAULT_NAME, type BirthChart, type Person, type PersonLocation, type QuickBirthEntry } from './types';

export type { ChartFields } from '../../library/chart';
import type { ChartFields } from '../../library/chart';

export function loadCharts(): BirthChart[] {
  const c = readGuestChart();
  return c ? [c] : [];
}

export function saveChart(fields: ChartFields, now = Date.now()): BirthChart | null {
  const chart: BirthChart = {
    ...guestChartShell(now),
    ...EMPTY_CHART_FIELDS,
    name: DEFAULT_NAME,
    ...fields,
    is_default: true,
  };
  return writeText(KEYS.guestBirthMap, JSON.stringify(chart)) ? chart : null;
}

export function updateChart(id: string, fields: ChartFields, now = Date.now()): BirthChart | null {
  const old = readGuestChart();
  if (!old || old.id !== id) return null;
  const chart = { ...old, ...fields, updated_at: new Date(now).toISOString() };
  return writeText(KEYS.guestBirthMap, JSON.stringify(chart)) ? chart : null;
}

export function deleteChart(id: string): boolean {
  if (readGuestChart()?.id !== id) return false;
  removeKey(KEYS.guestBirthMap);
  return true;
}

function withBirthLocation(person: Person, loc: PersonLocation): PersonLocation[] {
  const i = person.locations.findIndex((l) => l.type === 'birth');
  if (i < 0) return [...person.locations, loc];
  return person.locations.map((l, j) => (j === i ? { ...l, ...loc } : l));
}

/** The person after choosing a chart from the list. */
export function personFromChart(chart: BirthChart, person: Person | null): Person {
  const lat = chart.latitude ?? 0;
  const lng = chart.longitude ?? 0;
  const place = chart.city_name || `${lat.toFixed(4)}, ${lng.toFixed(4)}`;
  const loc: PersonLocation = { type: 'birth', place, lat, lng, tzId: chart.timezone ?? undefined, date: chart.birth_date ?? undefined };
  const base: Person = person ?? { id: chart.id, name: chart.name, gender: 'prefer_not_to_say', status: 'alive', locations: [] };
  return {
    ...base,
    id: chart.id,
    birthDate: chart.birth_date ?? undefined,
    birthTime: chart.birth_time ?? undefined,
    gender: chart.gender ?? base.gender,
    avatarSeed: chart.avatar_seed,
    avatarUrl: chart.avatar_url,
    locations: withBirthLocation(base, loc),
    // how well a birth time is known belongs to that birth: another chart's time is exact
    timeUncertaintyMinutes: base.id === chart.id ? base.timeUncertaintyMinutes : undefined,
  };
}

/** The person and chart fields a quick birth entry produces, and the message to show. */
export function applyQuickEntry(
  entry: QuickBirthEntry,
  person: Person | null,
  selectedChartId: string | null,
): { person: Person; chart: ChartFields; message: string; update: boolean } {
  const place = entryPlace(entry);
  const name = entry.cityName ? `${entry.cityName} Chart` : DEFAULT_NAME;
  const loc: PersonLocation = { type: 'birth', place, lat: entry.lat, lng: entry.lng, date: entry.date };
  const base: Person = person ?? { id: entry.chartId, name: '', gender: 'prefer_not_to_say', status: 'alive', locations: [] };
  const next: Person = {
    ...base,
    birthDate: entry.date,
    birthTime: entry.time,
    avatarSeed: entry.avatarSeed,
    avatarUrl: entry.avatarUrl,
    locations: withBirthLocation({ ...base, locations: base.locations.filter((l) => l.type !== 'birth') }, loc),
    // a new birth time from the quick entry is taken as exact
    timeUncertaintyMinutes: undefined,
  };
  const chart: ChartFields = {
    name,
    birth_date: entry.date,
    birth_time: entry.time,
    latitude: entry.lat,
    longitude: entry.lng,
    city_name: place,
    avatar_seed: entry.avatarSeed,
    avatar_url: entry.avatarUrl,
  };
  const update = !!selectedChartId;
  const message = update
    ? 'Chart updated! Calculating planetary lines...'
    : person
      ? 'New chart saved! Calculating planetary lines...'
      : 'Chart created! Calculating planetary lines...';
  return { person: next, chart, message, update };
}
