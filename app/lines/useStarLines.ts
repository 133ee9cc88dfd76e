// The chosen fixed stars' lines and parans at the birth instant, computed by the engine worker
// while the star layer is on; the shown lines stay while the next are computed.
import type { ResolvedBirth } from '../birth/instant';
import type { StarEntry, StarLines } from '../engine/records';
import { engineClient } from '../engine/engineBridge';
import { useAsyncResult } from '../shared/useAsyncResult';
import type { StarLayerSettings } from './stars';

export function useStarLines(resolvedBirth: ResolvedBirth | null, layer: StarLayerSettings): StarLines | null {
  const jd = resolvedBirth?.instant.julianDate;
  // every chosen star is computed; the magnitude limit only filters what is drawn
  const names = layer.showStars ? [...layer.stars].sort().join(',') : '';
  const { value } = useAsyncResult(
    () =>
      !names || jd === undefined || !Number.isFinite(jd)
        ? null
        : engineClient().then((c) => (c ? c.calculateStarLines(jd, names.split(',')) : undefined)),
    [jd, names],
    { keep: true },
  );
  return value ?? null;
}

/** The whole star catalogue (brightest first), once asked for; null until the engine answers. */
export function useStarCatalogue(enabled: boolean): StarEntry[] | null {
  const { value } = useAsyncResult(() => (enabled ? engineClient().then((c) => (c ? c.starCatalogue() : undefined)) : null), [enabled], { keep: true });
  return value ?? null;
}
