// The duo partner, kept under "astro_partner_chart". Older data may hold it in the settings
// store "compatibility-store" ({state: {partnerChart, mode}, version 0}) instead: on start
// both are read, the first key wins, and a partner found only in the settings store moves to
// the first key, so there is one record to write and nothing stored is lost.
import { birthAt, type Birth } from '../../birth/birth';
import { KEYS, isRecord, readJSONAs, readPersistedState, removeKey, writeJSON } from '../../storage/localStore';
import type { BirthChart, ChartFields } from '../../library/chart';

export interface PartnerChart {
  /** the saved chart's id, when the partner is one of the saved charts */
  id?: string;
  name: string;
  /** "YYYY-MM-DD" */
  birthDate: string;
  /** "HH:MM" */
  birthTime: string;
  latitude: number;
  longitude: number;
  cityName?: string;
  isSaved: boolean;
  /** IANA zone of the birth place, when the saved chart knows it */
  timezone?: string;
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const TIME = /^\d{1,2}:\d{2}/;

/** A stored value as a partner record, or null when it is not one. */
export function parsePartner(v: unknown): PartnerChart | null {
  if (!isRecord(v)) return null;
  const { id, name, birthDate, birthTime, latitude, longitude, cityName, isSaved, timezone } = v;
  if (typeof name !== 'string' || typeof birthDate !== 'string' || !DATE.test(birthDate) || typeof birthTime !== 'string' || !TIME.test(birthTime)) return null;
  if (typeof latitude !== 'number' || typeof longitude !== 'number' || !Number.isFinite(latitude) || !Number.isFinite(longitude)) return null;
  if (Math.abs(latitude) > 90 || Math.abs(longitude) > 180) return null;
  return {
    ...(typeof id === 'string' && id ? { id } : {}),
    name,
    birthDate,
    birthTime,
    latitude,
    longitude,
    ...(typeof cityName === 'string' && cityName ? { cityName } : {}),
    isSaved: isSaved === true,
    ...(typeof timezone === 'string' && timezone ? { timezone } : {}),
  };
}

/** The stored partner: "astro_partner_chart", else the settings store's `partnerChart` (moved over). */
export function loadPartner(): PartnerChart | null {
  const own = readJSONAs(KEYS.partnerChart, parsePartner);
  if (own) return own;
  const legacy = parsePartner(readPersistedState(KEYS.compatibilityStore, ['partnerChart']).partnerChart);
  if (legacy && writeJSON(KEYS.partnerChart, legacy)) removeKey(KEYS.compatibilityStore);
  return legacy;
}

/** Writes the partner; false when the store refused (the partner then lasts for the run only). */
export function savePartner(partner: PartnerChart): boolean {
  return writeJSON(KEYS.partnerChart, partner);
}

export function removePartner(): void {
  removeKey(KEYS.partnerChart);
  removeKey(KEYS.compatibilityStore);
}

/** A saved chart as the partner, or null when it lacks a birth date or place. */
export function partnerFromChart(chart: BirthChart): PartnerChart | null {
  if (!chart.birth_date || chart.latitude == null || chart.longitude == null) return null;
  return parsePartner({
    id: chart.id,
    name: chart.name,
    birthDate: chart.birth_date,
    birthTime: chart.birth_time || '12:00',
    latitude: chart.latitude,
    longitude: chart.longitude,
    cityName: chart.city_name ?? undefined,
    isSaved: true,
    timezone: chart.timezone ?? undefined,
  });
}

/** The chart fields of a partner entered by hand (to keep it among the saved charts). */
export function chartFieldsOfPartner(p: PartnerChart): ChartFields {
  return {
    name: p.name,
    birth_date: p.birthDate,
    birth_time: p.birthTime.slice(0, 5),
    latitude: p.latitude,
    longitude: p.longitude,
    city_name: p.cityName ?? null,
    timezone: p.timezone ?? null,
  };
}

/** The partner's birth (read the same way as the user's). */
export function birthOfPartner(p: PartnerChart | null): Birth | null {
  if (!p) return null;
  return birthAt(p.birthDate, p.birthTime.slice(0, 5), { name: p.cityName, latitude: p.latitude, longitude: p.longitude, zone: p.timezone });
}

/** The place text of a chart or partner: its city, else "<lat>°, <lng>°" to two decimals. */
export const placeText = (city: string | null | undefined, lat: number | null, lng: number | null): string =>
  city || (lat != null && lng != null ? `${lat.toFixed(2)}°, ${lng.toFixed(2)}°` : '');
