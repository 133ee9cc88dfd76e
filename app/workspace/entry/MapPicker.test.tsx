import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MapPicker } from './MapPicker';

// The drawing shown at its own size (400 × 250 at the page's origin); jsdom has no screen
// transform, so the picker measures the box.
beforeEach(() => {
  vi.stubGlobal('fetch', vi.fn(async () => new Response('not here', { status: 404 })));
  vi.spyOn(SVGElement.prototype, 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width: 400, height: 250, right: 400, bottom: 250, x: 0, y: 0, toJSON: () => ({}) });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('map picker', () => {
  it('a click on the globe is the choice; beside the disc it picks nothing; the one button goes back', () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(<MapPicker start={{ lat: -12.0432, lng: -77.0282 }} onConfirm={onConfirm} onCancel={onCancel} />);
    // one way out, and no second "Cancel" beside the surrounding dialog's
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Back to search']);
    // the chosen place is marked, at the drawing's centre
    const marker = document.querySelector('[data-marker]')!;
    expect([Number(marker.getAttribute('cx')), Number(marker.getAttribute('cy'))]).toEqual([200, 125]);

    fireEvent.click(screen.getByRole('img', { name: 'Map' }), { clientX: 200, clientY: 125 });
    expect(onConfirm).toHaveBeenCalledTimes(1);
    const p = onConfirm.mock.calls[0]![0] as { lat: number; lng: number };
    expect(p.lat).toBeCloseTo(-12.0432, 6);
    expect(p.lng).toBeCloseTo(-77.0282, 6);

    fireEvent.click(screen.getByRole('button', { name: 'Back to search' }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it.each([
    // the whole Earth: the disc's radius is 187.5 around (200, 125)
    ['the corner, beside the disc', 2, 2, null],
    ['the centre', 200, 125, { lat: 0, lng: 0 }],
    ['a quarter radius east', 200 + 187.5 / 2, 125, { lat: 0, lng: 30 }],
  ])('without a place yet: %s', (_name, x, y, want) => {
    const onConfirm = vi.fn();
    render(<MapPicker start={null} onConfirm={onConfirm} onCancel={() => {}} />);
    expect(document.querySelector('[data-marker]')).toBeNull();
    fireEvent.click(screen.getByRole('img', { name: 'Map' }), { clientX: x, clientY: y });
    if (!want) expect(onConfirm).not.toHaveBeenCalled();
    else {
      const p = onConfirm.mock.calls[0]![0] as { lat: number; lng: number };
      expect(p.lat).toBeCloseTo(want.lat, 6);
      expect(p.lng).toBeCloseTo(want.lng, 6);
    }
  });
});
