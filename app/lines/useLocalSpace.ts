// The local space lines of the view: from the birth instant, seen from the chosen origin (the
// birth place unless another is set), while the layer or the view asks for them.
import type { ResolvedBirth } from '../birth/instant';
import type { LocalSpaceLine } from '../engine/records';
import { calculateLocalSpace } from '../engine/engineBridge';
import { useAsyncResult } from '../shared/useAsyncResult';

/** Local space lines reach 240 km around their origin, sampled every 20 km. */
export const LOCAL_SPACE_MAX_KM = 240;
export const LOCAL_SPACE_STEP_KM = 20;

export interface LocalSpaceState {
  lines: LocalSpaceLine[] | null;
  error: string | null;
}

export const LOCAL_SPACE_FAILED = 'Local Space calculation returned null';

/** Local space lines from `origin` while `enabled`; nothing otherwise. The shown lines stay while
 *  the next are computed. */
export function useLocalSpace(
  resolvedBirth: ResolvedBirth | null,
  origin: { lat: number; lng: number } | null,
  enabled: boolean,
  moonParallax = true,
): LocalSpaceState {
  const lat = origin?.lat ?? resolvedBirth?.birth.place.latitude;
  const lng = origin?.lng ?? resolvedBirth?.birth.place.longitude;
  const { value } = useAsyncResult(
    () =>
      !enabled || !resolvedBirth || lat === undefined || lng === undefined
        ? null
        : calculateLocalSpace(resolvedBirth, LOCAL_SPACE_MAX_KM, LOCAL_SPACE_STEP_KM, { lat, lng }, moonParallax).then((r): LocalSpaceState =>
            r ? { lines: r.lines, error: null } : { lines: null, error: LOCAL_SPACE_FAILED },
          ),
    [enabled, resolvedBirth, lat, lng, moonParallax],
    { keep: true },
  );
  return value ?? NONE;
}

const NONE: LocalSpaceState = { lines: null, error: null };
