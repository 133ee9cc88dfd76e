// Births with their one UTC instant, resolved by the engine each time a field that changes a
// calculation changes; and the local space lines of the view.
import { useEffect, useMemo, useState } from 'react';
import { birthAt, birthKey, type Birth } from '../../birth/birth';
import type { ResolvedBirth } from '../../birth/instant';
import type { LocalSpaceLine } from '../../engine/records';
import { calculateLocalSpace, resolveBirth } from '../../engine/engineBridge';

/** The birth with its instant (for charts and panels; the globe's lines resolve their own in the engine worker). */
export function useResolvedBirth(birth: Birth | null): ResolvedBirth | null {
  const key = `${birthKey(birth)}|${birth?.place.name ?? ''}`;
  const stable = useMemo(() => birth, [key]); // eslint-disable-line react-hooks/exhaustive-deps
  const [resolvedBirth, setResolvedBirth] = useState<ResolvedBirth | null>(null);
  useEffect(() => {
    if (!stable) {
      setResolvedBirth(null);
      return;
    }
    let live = true;
    void resolveBirth(stable).then((b) => {
      if (live) setResolvedBirth(b);
    });
    return () => {
      live = false;
    };
  }, [stable]);
  return resolvedBirth;
}

/** The birth read at another place: the same wall clock in that place's zone (the relocated view's input). */
export function relocatedBirth(birth: Birth | null, target: { lat: number; lng: number; name?: string } | null): Birth | null {
  if (!birth || !target) return birth;
  return birthAt(birth.localDate, birth.localTime, { name: target.name, latitude: target.lat, longitude: target.lng });
}

/** Local space lines reach 240 km around their origin, sampled every 20 km. */
export const LOCAL_SPACE_MAX_KM = 240;
export const LOCAL_SPACE_STEP_KM = 20;

export interface LocalSpaceState {
  lines: LocalSpaceLine[] | null;
  error: string | null;
}

export const LOCAL_SPACE_FAILED = 'Local Space calculation returned null';

/** Local space lines from `origin` while `enabled`; nothing otherwise. */
export function useLocalSpace(resolvedBirth: ResolvedBirth | null, origin: { lat: number; lng: number } | null, enabled: boolean): LocalSpaceState {
  const [state, setState] = useState<LocalSpaceState>({ lines: null, error: null });
  const lat = origin?.lat ?? resolvedBirth?.birth.place.latitude;
  const lng = origin?.lng ?? resolvedBirth?.birth.place.longitude;
  useEffect(() => {
    if (!enabled || !resolvedBirth || lat === undefined || lng === undefined) {
      setState({ lines: null, error: null });
      return;
    }
    let live = true;
    void calculateLocalSpace(resolvedBirth, LOCAL_SPACE_MAX_KM, LOCAL_SPACE_STEP_KM, { lat, lng }).then((r) => {
      if (live) setState(r ? { lines: r.lines, error: null } : { lines: null, error: LOCAL_SPACE_FAILED });
    });
    return () => {
      live = false;
    };
  }, [enabled, resolvedBirth, lat, lng]);
  return state;
}
