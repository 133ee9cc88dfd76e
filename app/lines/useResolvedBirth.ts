// A birth with its one UTC instant, resolved by the engine each time a field that changes a
// calculation changes.
import { useMemo } from 'react';
import { birthKey, type Birth } from '../birth/birth';
import type { ResolvedBirth } from '../birth/instant';
import { resolveBirth } from '../engine/engineBridge';
import { useAsyncResult } from '../shared/useAsyncResult';

/** The birth with its instant (for charts and panels; the globe's lines resolve their own in the
 *  engine worker). The previous one stays while the next is resolved. */
export function useResolvedBirth(birth: Birth | null): ResolvedBirth | null {
  const key = `${birthKey(birth)}|${birth?.place.name ?? ''}`;
  const stable = useMemo(() => birth, [key]); // eslint-disable-line react-hooks/exhaustive-deps
  return useAsyncResult(() => (stable ? resolveBirth(stable) : null), [stable], { keep: true }).value ?? null;
}
