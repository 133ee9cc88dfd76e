import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { obstacleRects, useLineLabels } from './useLineLabels';
import { sampleChart } from './fixtures/sampleChart';
import type { GlobeMarker } from './markers/markers';

// jsdom lays nothing out: each element's box comes from its data-box attribute ("left top width height").
beforeEach(() => {
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    const [x, y, w, h] = (this.getAttribute('data-box') ?? '0 0 0 0').split(' ').map(Number) as [number, number, number, number];
    return { left: x, top: y, right: x + w, bottom: y + h, width: w, height: h, x, y, toJSON: () => ({}) } as DOMRect;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

/** The workspace's shape: a slot with the map view, and things stacked over it. */
function page(html: string): HTMLElement {
  document.body.innerHTML = `<div class="map-slot" data-box="100 0 1440 900">${html}</div>`;
  return document.querySelector<HTMLElement>('.map-view')!;
}

describe('what labels keep clear of', () => {
  it('painted panels over the view count, clipped to it; the globe, tooltips, hidden and unpainted wrappers do not', () => {
    const view = page(`
      <div class="map-globe" data-box="100 0 1440 900">
        <div class="map-view" data-box="100 0 1440 900">
          <div class="globe-host" style="background:#000" data-box="100 0 1440 900"></div>
          <section style="background:#111" data-box="116 16 300 500"></section>
          <div class="line-tooltip" style="background:#222" data-box="700 400 80 20"></div>
          <div class="map-camera-controls" data-box="1480 760 36 124"><button data-box="1480 760 36 36"></button></div>
        </div>
      </div>
      <div class="map-status" data-box="800 420 48 48"><div class="map-status-card" style="border:1px solid #333" data-box="700 14 340 80"></div></div>
      <div style="display:none;background:#fff" data-box="100 0 600 600"></div>
      <input class="search" data-box="1400 14 300 40">
      <div class="backdrop" style="background:rgba(0,0,0,0.6)" data-box="0 0 1540 900"><div class="modal" style="background:#123" data-box="600 300 400 300"></div></div>
    `);
    expect(obstacleRects(view)).toEqual([
      { left: 16, top: 16, right: 316, bottom: 516 },
      { left: 1380, top: 760, right: 1416, bottom: 796 },
      { left: 600, top: 14, right: 940, bottom: 94 },
      // the search box is cut at the view's right edge
      { left: 1300, top: 14, right: 1440, bottom: 54 },
      // a backdrop over the whole view: only the dialog on it
      { left: 500, top: 300, right: 900, bottom: 600 },
    ]);
  });
});

describe("the map view's labels", () => {
  const lines = sampleChart().planetaryLines;
  const NO_MARKERS: GlobeMarker[] = [];

  it('follow the camera, keep off the panels, and go with the switch', () => {
    const view = page(`<div class="map-view" data-box="100 0 1440 900"><section style="background:#111" data-box="100 0 720 900"></section></div>`);
    const ref = { current: view };
    const { result, rerender } = renderHook(({ on }) => useLineLabels(lines, on, ref, NO_MARKERS), { initialProps: { on: true } });
    // the starting view (0°, 0°)
    expect(result.current.labels.length).toBeGreaterThan(3);
    for (const l of result.current.labels) expect(l.box.left).toBeGreaterThanOrEqual(720);

    act(() => result.current.onCameraChange({ lat: 50, lng: -100, altitude: 1.5 }, true));
    const meridians = result.current.labels.filter((l) => l.lineType === 'MC' || l.lineType === 'IC');
    expect(meridians.length).toBeGreaterThan(1);
    for (const l of meridians) expect(l.lat).toBeGreaterThan(15);

    rerender({ on: false });
    expect(result.current.labels).toEqual([]);
  });

  it('keep off the other markers on the globe', () => {
    const view = page(`<div class="map-view" data-box="0 0 800 800"></div>`);
    const ref = { current: view };
    const free = renderHook(() => useLineLabels(lines, true, ref, NO_MARKERS)).result.current.labels;
    const first = free[0]!;
    // a person marker right where the first label went
    const person: GlobeMarker = { key: 'person-1', type: 'person', lat: first.lat, lng: first.lng, label: 'Ada' };
    const moved = renderHook(() => useLineLabels(lines, true, ref, [person])).result.current.labels;
    const same = moved.find((l) => l.key === first.key);
    expect(same && same.lat === first.lat && same.lng === first.lng).toBe(false);
  });
});
