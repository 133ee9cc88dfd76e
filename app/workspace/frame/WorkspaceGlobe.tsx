// The globe in the workspace's map slot: the current line result, the person's places, the
// favourites and the pending birth point; a double tap without birth data starts the quick
// entry. The globe code loads on its own, after the workspace frame.
import { lazy, Suspense, useEffect, useMemo } from 'react';
import type { AstroLinesResult, LocalSpaceLine } from '../../engine/records';
import type { MapFocus } from '../../map/MapView';
import type { LineVisibility, ViewMode } from '../../map/layers/visibility';
import type { FavoriteCity, Person } from '../store/types';
import { prewarmScoutResources } from '../engineBridge';
import { doubleTapDetector } from './doubleTap';

const MapView = lazy(() => import('../../map/MapView').then((m) => ({ default: m.MapView })));

export interface WorkspaceGlobeProps {
  result: AstroLinesResult | null;
  person: Person | null;
  /** the person's picture (drawn or own), shown by its marker */
  avatar: string | null;
  favorites: FavoriteCity[];
  pendingPoint: { lat: number; lng: number } | null;
  hasData: boolean;
  onDoubleTap: (lat: number, lng: number) => void;
  view?: ViewMode;
  visibility?: LineVisibility;
  onVisibilityChange?: (v: LineVisibility) => void;
  localSpace?: LocalSpaceLine[] | null;
  focus?: MapFocus | null;
  onContextMenu?: (lat: number, lng: number, x: number, y: number) => void;
  onFavoriteClick?: (lat: number, lng: number, name: string) => void;
}

export function WorkspaceGlobe({ result, person, avatar, favorites, pendingPoint, hasData, onDoubleTap, ...view }: WorkspaceGlobeProps) {
  // The scout's engine, city list and workers start as soon as the globe is there.
  useEffect(() => void prewarmScoutResources(), []);
  const shown = useMemo(() => (person ? { ...person, avatarUrl: avatar } : null), [person, avatar]);
  const places = useMemo(() => favorites.map((f) => ({ lat: f.latitude, lng: f.longitude, name: f.city_name })), [favorites]);
  // With birth data a double tap belongs to the place analysis, which this build does not have.
  const onTap = useMemo(() => doubleTapDetector((lat, lng) => (hasData ? undefined : onDoubleTap(lat, lng))), [hasData, onDoubleTap]);
  return (
    <Suspense fallback={null}>
      <MapView
        result={result}
        person={shown}
        favorites={places}
        pendingBirth={pendingPoint}
        onSingleClick={(lat, lng, x, y) => onTap({ lat, lng, x, y, at: performance.now() })}
        {...view}
      />
    </Suspense>
  );
}
