// Person markers (built by the globe worker) and the camera's first position over them.

import type { Person } from '../../shared/person';

export type { Person } from '../../shared/person';

export interface PersonFilters {
  gender?: string;
  status?: string;
}

export interface PersonMarker extends Person {
  lat: number;
  lng: number;
  label: string;
  avatarUrl: string | null;
  placeName: string;
  year?: number;
}

export interface GlobeWorkerRequest {
  person: Person | null;
  filters?: PersonFilters;
  selectedYear?: number | null;
}

/** The identity whose change rebuilds the marker. */
export function personIdentity(p: Person | null): string {
  if (!p) return '';
  return JSON.stringify([p.id, p.locations ?? [], p.name, p.gender, p.birthDate, p.birthTime, p.avatarSeed ?? null, p.avatarUrl ?? null]);
}

export function personMarker(p: Person | null): PersonMarker | null {
  if (!p) return null;
  const loc = (p.locations ?? []).find((l) => Number.isFinite(l.lat) && Number.isFinite(l.lng) && l.lat !== 0 && l.lng !== 0);
  if (!loc) return null;
  return {
    ...p,
    lat: loc.lat,
    lng: loc.lng,
    label: p.name,
    avatarUrl: p.avatarUrl ?? null,
    placeName: loc.place ?? '',
    ...(loc.year !== undefined ? { year: loc.year } : {}),
  };
}

export function filterPersonMarkers(markers: readonly PersonMarker[], filters: PersonFilters = {}, selectedYear?: number | null): PersonMarker[] {
  return markers.filter((m) => {
    if (filters.gender && filters.gender !== 'all' && filters.gender !== m.gender) return false;
    if (filters.status && filters.status !== 'all' && filters.status !== m.status) return false;
    if (selectedYear !== undefined && selectedYear !== null && m.year !== undefined && m.year > selectedYear) return false;
    return true;
  });
}

/** Keeps the last person's marker and rebuilds it only when the identity changes. */
export function createPersonMarkerBuilder() {
  let identity: string | null = null;
  let marker: PersonMarker | null = null;
  let builds = 0;
  return {
    handle(req: GlobeWorkerRequest): { locations: PersonMarker[] } {
      const id = personIdentity(req.person);
      if (id !== identity) {
        identity = id;
        marker = personMarker(req.person);
        builds++;
      }
      return { locations: marker ? filterPersonMarkers([marker], req.filters, req.selectedYear) : [] };
    },
    get builds() {
      return builds;
    },
  };
}

/** The most frequent position (compared at 2 decimals; ties go to the last in order). */
export function cameraStartPosition(markers: readonly { lat: number; lng: number }[]): { lat: number; lng: number } | null {
  const counts = new Map<string, number>();
  let best: { lat: number; lng: number } | null = null;
  let bestCount = 0;
  for (const m of markers) {
    const key = `${m.lat.toFixed(2)},${m.lng.toFixed(2)}`;
    const c = (counts.get(key) ?? 0) + 1;
    counts.set(key, c);
    if (c >= bestCount) {
      bestCount = c;
      best = { lat: m.lat, lng: m.lng };
    }
  }
  return best;
}
