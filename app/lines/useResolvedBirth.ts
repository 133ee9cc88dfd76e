// A birth with its one UTC instant, resolved by the engine each time a field that changes a
// calculation changes.
import { useEffect, useMemo, useState } from 'react';
import { birthKey, type Birth } from '../birth/birth';
import type { ResolvedBirth } from '../birth/instant';
import { resolveBirth } from '../engine/engineBridge';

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
