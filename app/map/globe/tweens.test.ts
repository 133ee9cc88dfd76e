import { getAll, Group, Tween } from '@tweenjs/tween.js';
import { describe, expect, it } from 'vitest';
import { releaseGlobalTweens } from './tweens';

describe('tweens of the globe layers', () => {
  it('leave the global group, and still run to their end in their own group', () => {
    // as the globe's layers make them: no group given, then added to the layer's own group
    const own = new Group();
    const values = [{ k: 0 }, { k: 0 }];
    const tweens = values.map((v) => new Tween(v).to({ k: 1 }, 100).start(0));
    for (const t of tweens) own.add(t);
    expect(getAll()).toHaveLength(2);

    expect(releaseGlobalTweens()).toBe(2);
    expect(getAll()).toHaveLength(0);
    own.update(50);
    expect(values[0]!.k).toBeGreaterThan(0);
    own.update(200);
    expect(values.map((v) => v.k)).toEqual([1, 1]);
    expect(own.getAll()).toHaveLength(0);
    // nothing comes back into the global group as they finish
    expect(getAll()).toHaveLength(0);
  });
});
