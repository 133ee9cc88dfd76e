import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlaceTimeline } from '../../engine/operations';

const calculatePlaceTimeline = vi.fn();
vi.mock('../../engine/engineBridge', () => ({ engineClient: async () => ({ calculatePlaceTimeline }) }));
const { TimelinePanel } = await import('./TimelinePanel');
const { dateToJulianDate: dateToJd } = await import('../../birth/instant');

afterEach(cleanup);

const birth = { birth: {} as never, instant: { julianDate: 2443816.59375, source: 'engine' as const } };
const NOW = new Date(Date.UTC(2027, 0, 1, 15));
const FROM = dateToJd(new Date(Date.UTC(2027, 0, 1)));
const tokyo = { lat: 35.6895, lng: 139.6917, name: 'Tokyo' };

const timeline = (intervals: PlaceTimeline['intervals']): PlaceTimeline => ({ latitude: 35.6895, longitude: 139.6917, fromJd: FROM, toJd: FROM + 1826, orbKm: 500, intervals, calculationTime: 5 });
const saturn = { technique: 'transits-on-natal', planet: 'Saturn', lineType: 'IC', startJd: FROM + 100, endJd: FROM + 160, exactJd: FROM + 130.25, exactUtc: '', closestKm: 12.4 };

describe('timeline panel', () => {
  beforeEach(() => calculatePlaceTimeline.mockReset());

  it('asks the engine for the place over the chosen period, busy until the bars come; a bar shows its card and goes to its exact date', async () => {
    let answer: (t: PlaceTimeline) => void = () => undefined;
    calculatePlaceTimeline.mockImplementation(() => new Promise((r) => (answer = r)));
    const onGoTo = vi.fn();
    render(<TimelinePanel place={tokyo} birth={birth} onClose={() => {}} onGoTo={onGoTo} now={NOW} />);
    expect((await screen.findByRole('status')).textContent).toContain('Computing the timeline…');
    // five years from the start of today (UTC), the default orb
    expect(calculatePlaceTimeline.mock.calls[0]).toEqual([birth, 35.6895, 139.6917, FROM, dateToJd(new Date(Date.UTC(2032, 0, 1))), 500]);
    await act(async () => answer(timeline([saturn, { ...saturn, technique: 'progressed', planet: 'Venus', lineType: 'ASC', exactJd: FROM + 140 }])));
    expect(screen.queryByRole('status')).toBeNull();
    const bars = screen.getAllByRole('button', { name: /, exact / });
    expect(bars.map((b) => b.getAttribute('aria-label'))).toEqual(['Transit Saturn IC, exact May 11, 2027', 'Progressed Venus ASC, exact May 21, 2027']);

    fireEvent.mouseEnter(bars[0]!);
    const card = screen.getByRole('tooltip');
    expect(card.textContent).toContain('Transit Saturn IC');
    expect(card.textContent).toContain('Closest12 km');
    fireEvent.click(bars[0]!);
    expect(onGoTo).toHaveBeenCalledWith(new Date((FROM + 130.25 - 2440587.5) * 86_400_000), 'transits-on-natal');

    // another period asks again
    calculatePlaceTimeline.mockResolvedValue(timeline([]));
    fireEvent.click(screen.getByRole('button', { name: '10 years' }));
    await waitFor(() => expect(calculatePlaceTimeline).toHaveBeenCalledTimes(2));
    expect(calculatePlaceTimeline.mock.calls[1]![4]).toBe(dateToJd(new Date(Date.UTC(2037, 0, 1))));
  });

  it('says so when the engine gives nothing, or nothing comes near; without a birth asks nothing', async () => {
    calculatePlaceTimeline.mockResolvedValueOnce(undefined);
    render(<TimelinePanel place={tokyo} birth={birth} onClose={() => {}} onGoTo={() => {}} now={NOW} />);
    expect((await screen.findByRole('alert')).textContent).toContain('The timeline could not be computed.');
    cleanup();

    calculatePlaceTimeline.mockResolvedValueOnce(timeline([]));
    render(<TimelinePanel place={tokyo} birth={birth} onClose={() => {}} onGoTo={() => {}} now={NOW} />);
    expect(await screen.findByText('No moving line comes within 500 km of Tokyo in this period.')).toBeTruthy();
    cleanup();

    calculatePlaceTimeline.mockClear();
    render(<TimelinePanel place={tokyo} birth={null} onClose={() => {}} onGoTo={() => {}} now={NOW} />);
    expect(screen.getByText('Enter your birth data to see the timeline.')).toBeTruthy();
    expect(calculatePlaceTimeline).not.toHaveBeenCalled();
  });

  it('Escape closes it', () => {
    calculatePlaceTimeline.mockResolvedValue(timeline([]));
    const onClose = vi.fn();
    render(<TimelinePanel place={tokyo} birth={birth} onClose={onClose} onGoTo={() => {}} now={NOW} />);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
