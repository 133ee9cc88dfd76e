// The globe's layers animate their data changes with tween.js tweens that they drive from the
// globe's own tween group, but each tween made without a group also joins tween.js's global
// group, which nothing in the studio ever updates: there every path transition, with its copies
// of the path's points, would stay reachable for the rest of the session. The globe lets go of
// them each frame; the tweens keep running in the globe's group.
import { getAll, remove } from '@tweenjs/tween.js';

/** Empties tween.js's global group (nothing updates it); returns how many tweens were in it. */
export function releaseGlobalTweens(): number {
  const held = getAll();
  for (const t of held) remove(t);
  return held.length;
}
