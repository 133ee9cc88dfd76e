// Birth records with their one UTC instant, resolved by the engine each time a field that
// changes a calculation changes; and the local space lines of the view.
import { useEffect, useMemo, useState } from 'react';
import { birthRecordKey, type BirthRecord } from '../../engine/birth';
import type { LocalSpaceLine } from '../../engine/records';
import { calculateLocalSpace, resolveBirthData, type BirthData } from '../../engine/engineBridge';

/** The record's birth data (for charts and panels; the globe's lines resolve their own in the engine worker). */
export function useResolvedBirth(record: BirthRecord | null): BirthData | null {
  const key = `${birthRecordKey(record)}|${record?.place ?? ''}`;
  const stable = useMemo(() => record, [key]); // eslint-disable-line react-hooks/exhaustive-deps
  const [birthData, setBirthData] = useState<BirthData | null>(null);
  useEffect(() => {
    if (!stable) {
      setBirthData(null);
      return;
    }
    let live = true;
    void resolveBirthData(stable).then((b) => {
      if (live) setBirthData(b);
    });
    return () => {
      live = false;
    };
  }, [stable]);
  return birthData;
}

/** The birth read at another place: the same wall clock in that place's zone (the relocated view's input). */
export function relocatedRecord(record: BirthRecord | null, target: { lat: number; lng: number; name?: string } | null): BirthRecord | null {
  if (!record || !target) return record;
  return { localDate: record.localDate, localTime: record.localTime, lat: target.lat, lng: target.lng, place: target.name ?? `${target.lat.toFixed(4)}, ${target.lng.toFixed(4)}` };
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
export function useLocalSpace(birthData: BirthData | null, origin: { lat: number; lng: number } | null, enabled: boolean): LocalSpaceState {
  const [state, setState] = useState<LocalSpaceState>({ lines: null, error: null });
  const lat = origin?.lat ?? birthData?.lat;
  const lng = origin?.lng ?? birthData?.lng;
  useEffect(() => {
    if (!enabled || !birthData || lat === undefined || lng === undefined) {
      setState({ lines: null, error: null });
      return;
    }
    let live = true;
    void calculateLocalSpace(birthData, LOCAL_SPACE_MAX_KM, LOCAL_SPACE_STEP_KM, { lat, lng }).then((r) => {
      if (live) setState(r ? { lines: r.lines, error: null } : { lines: null, error: LOCAL_SPACE_FAILED });
    });
    return () => {
      live = false;
    };
  }, [enabled, birthData, lat, lng]);
  return state;
}
