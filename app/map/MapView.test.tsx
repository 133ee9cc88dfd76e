import { act, cleanup, render } from '@testing-library/react';
import { forwardRef, useImperativeHandle } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { GlobeMarker } from './markers/markers';

// The stage stands in for the WebGL globe: it records camera moves and the markers it is given.
const flyTo = vi.fn();
let lastMarkers: GlobeMarker[] = [];
vi.mock('./globe/GlobeStage', () => ({
  GlobeStage: forwardRef(function FakeStage(props: { markers: GlobeMarker[] }, ref) {
    useImperativeHandle(ref, () => ({ flyTo, zoomToCity() {}, zoomIn() {}, zoomOut() {}, resetView() {}, getScreenCoords: () => null, getPointOfView: () => null }), []);
    lastMarkers = props.markers;
    return null;
  }),
}));

const { MapView } = await import('./MapView');
const { computeVisibleLines } = await import('../lines/visibleLines');
const { defaultVisibility, STANDARD_VIEW } = await import('../lines/visibility');

// The view's data besides what each case gives: no lines, the default switches.
const visibility = defaultVisibility();
const data = {
  result: null,
  visible: computeVisibleLines({ result: null, visibility, view: STANDARD_VIEW }),
  visibility,
  onVisibilityChange: () => {},
  showAstroLines: true,
  onShowAstroLines: () => {},
};

describe('MapView focus', () => {
  afterEach(() => {
    cleanup();
    flyTo.mockClear();
  });

  it('flies to a focused place once per key and marks it as the selected city', () => {
    const paris = { lat: 48.8566, lng: 2.3522, label: 'Paris', key: 1 };
    const { rerender } = render(<MapView {...data} focus={paris} />);
    expect(flyTo).toHaveBeenCalledTimes(1);
    expect(flyTo).toHaveBeenLastCalledWith(48.8566, 2.3522, 1.5, 1000);
    const city = lastMarkers.find((m) => m.type === 'city');
    expect(city).toMatchObject({ lat: 48.8566, lng: 2.3522, label: 'Paris' });

    // the same key again (a re-render with a new object) does not move the camera
    act(() => rerender(<MapView {...data} focus={{ ...paris }} />));
    expect(flyTo).toHaveBeenCalledTimes(1);
    // a new key flies again to the same place
    act(() => rerender(<MapView {...data} focus={{ ...paris, key: 2 }} />));
    expect(flyTo).toHaveBeenCalledTimes(2);
    // no focus: no selected-city marker
    act(() => rerender(<MapView {...data} focus={null} />));
    expect(lastMarkers.some((m) => m.type === 'city')).toBe(false);
  });

  it('an explicit selected city wins over the focus marker', () => {
    render(<MapView {...data} focus={{ lat: 1, lng: 2, key: 1 }} selectedCity={{ lat: 10, lng: 20, name: 'Elsewhere' }} />);
    expect(lastMarkers.filter((m) => m.type === 'city')).toEqual([expect.objectContaining({ lat: 10, lng: 20, label: 'Elsewhere' })]);
    expect(flyTo).toHaveBeenCalledWith(1, 2, 1.5, 1000);
  });
});
