import { describe, expect, it } from 'vitest';
import type { GlobeMarker } from '../markers/markers';
import { stableMarkers } from './GlobeView';

const marker = (key: string, more: Partial<GlobeMarker> = {}): GlobeMarker => ({ key, type: 'paran', lat: 10, lng: 20, ...more });

describe('markers handed to the globe', () => {
  it('keeps one object per key across updates, with the new marker’s fields and none of the old ones', () => {
    const first = stableMarkers(new Map(), [marker('a', { label: 'Lima' }), marker('b')]);
    // the layer's bookkeeping on its data
    (first[0] as unknown as Record<string, unknown>).__threeObjHtml = 'obj';
    const kept = new Map(first.map((d) => [d.key, d]));
    const moved = marker('a', { lat: -5, lng: 170 });
    const next = stableMarkers(kept, [moved, marker('c')]);
    expect(next[0]).toBe(first[0]);
    expect(next[0]).toMatchObject({ lat: -5, lng: 170 });
    expect('label' in next[0]!).toBe(false);
    expect((next[0] as unknown as Record<string, unknown>).__threeObjHtml).toBe('obj');
    // a new key gets an object of its own, never the caller's (the layer writes on it)
    expect(next[1]).not.toBe(first[1]);
    expect(next[1]).toEqual(marker('c'));
    const given = marker('d');
    expect(stableMarkers(kept, [given])[0]).not.toBe(given);
  });
});
