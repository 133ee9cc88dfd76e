// The globe in the workspace's map slot: the current line result, the person's places, the
// favourites and the pending birth point; a double tap without birth data starts the quick
// entry. The globe code loads on its own, after the workspace frame.
import { lazy, Suspense, useEffect, useMemo } from 'react';
import type { AstroLinesResult } from '../../workers/types';
import type { Person as MarkerPerson } from '../../map/markers/people';
import type { FavoriteCity, Person } from '../store/types';
import { prewarmScoutResources } from '../engineBridge';
import { doubleTapDetector } from './doubleTap';

const MapView = lazy(() => import('../../map/MapView').then((m) => ({ default: m.MapView })));

export interface WorkspaceGlobeProps {
  result: AstroLinesResult | null;
  person: Person | null;
  favorites: FavoriteCity[];
  pendingPoint: { lat: number; lng: number } | null;
  hasData: boolean;
  onDoubleTap: (lat: number, lng: number) => void;
}

/** The workspace's person as the globe's person markers read it. */
export function markerPerson(p: Person | null): MarkerPerson | null {
  if (!p) return null;
  return {
    id: p.id,
    name: p.name,
    ...(p.birthDate ? { birthDate: p.birthDate } : {}),
    ...(p.birthTime ? { birthTime: p.birthTime } : {}),
    gender: p.gender,
    status: p.status,
    locations: p.locations.map((l) => ({
      type: l.type,
      place: l.place,
      lat: l.lat,
      lng: l.lng,
      ...(l.tzId ? { tzId: l.tzId } : {}),
      ...(l.date ? { date: l.date } : {}),
    })),
    avatarSeed: p.avatarSeed ?? null,
    avatarUrl: p.avatarUrl ?? null,
  };
}

export function WorkspaceGlobe({ result, person, favorites, pendingPoint, hasData, onDoubleTap }: WorkspaceGlobeProps) {
  // The scout's engine, city list and workers start as soon as the globe is there.
  useEffect(() => void prewarmScoutResources(), []);
  const globePerson = useMemo(() => markerPerson(person), [person]);
  const places = useMemo(() => favorites.map((f) => ({ lat: f.latitude, lng: f.longitude, name: f.city_name })), [favorites]);
  // With birth data a double tap belongs to the place analysis, which this build does not have.
  const onTap = useMemo(() => doubleTapDetector((lat, lng) => (hasData ? undefined : onDoubleTap(lat, lng))), [hasData, onDoubleTap]);
  return (
    <Suspense fallback={null}>
      <MapView
        result={result}
        person={globePerson}
        favorites={places}
        pendingBirth={pendingPoint}
        onSingleClick={(lat, lng, x, y) => onTap({ lat, lng, x, y, at: performance.now() })}
      />
    </Suspense>
  );
}
