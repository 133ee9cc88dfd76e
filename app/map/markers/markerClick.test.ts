import { describe, expect, it, vi } from 'vitest';
import { clickMarker, takesClicks } from './markerClick';
import type { GlobeMarker, MarkerType } from './markers';

const TYPES: MarkerType[] = [
  'person', 'analysis', 'city', 'relocation', 'pending-birth', 'partner', 'paran', 'line-label', 'paran-label', 'star-label',
  'scout-beneficial', 'scout-challenging', 'scout-cluster-beneficial', 'scout-cluster-challenging', 'scout-cluster-mixed', 'scout-highlight', 'favorite',
];

describe('marker clicks', () => {
  // the globe lets through to the lines beneath exactly the clicks no marker acts on
  it.each(TYPES)('%s: takes its clicks exactly when a click on it does something', (type) => {
    const on = { onPersonClick: vi.fn(), onLineClick: vi.fn(), onScoutMarkerClick: vi.fn(), onFavoriteClick: vi.fn() };
    const zoom = vi.fn();
    const m: GlobeMarker = { key: `${type}-1`, type, lat: 10, lng: 20, label: 'Lima', planet1: 'Sun', planet2: 'Jupiter', planet: 'Regulus', lineType: 'MC' };
    clickMarker(m, on, zoom);
    const acted = [...Object.values(on), zoom].some((f) => f.mock.calls.length > 0);
    expect(takesClicks(m)).toBe(acted);
  });
});
