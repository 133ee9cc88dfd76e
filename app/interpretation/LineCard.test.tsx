import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setCitiesForTest, type City } from '../places/cities';
import { LineCard } from './LineCard';
import { AnalysisPanel } from './AnalysisPanel';
import { analyzeLocation } from './analysis';

const city = (name: string, lat: number, lng: number, population: number, countryCode = 'PE'): City => ({
  geonameId: population,
  name,
  lat,
  lng,
  population,
  countryCode,
  timezone: 'UTC',
  admin1: null,
});

// An MC line along 77°W; the zenith point at 12°S.
const meridian: [number, number][] = Array.from({ length: 61 }, (_, i) => [-60 + i * 2, -77]);

afterEach(() => {
  cleanup();
  setCitiesForTest(undefined);
  vi.unstubAllGlobals();
});

describe('line card', { timeout: 30000 }, () => {
  it('shows the catalogue texts and the graded cities along the line; a row flies there and Escape closes', async () => {
    setCitiesForTest([
      city('Lima', -12.05, -77.04, 7_000_000), // at the zenith
      city('Trujillo', -8.1, -76.0, 900_000), // ~110 km from the line: gold
      city('Tinytown', -10, -77, 5_000), // too small
      city('Far', -10, -60, 1_000_000), // beyond 500 km
    ]);
    const onClose = vi.fn();
    const onCityClick = vi.fn();
    render(
      <LineCard
        line={{ type: 'planetary', planet: 'Jupiter', lineType: 'MC', coords: meridian }}
        zenith={{ lat: -12, lng: -77 }}
        onClose={onClose}
        onCityClick={onCityClick}
      />,
    );
    const card = screen.getByRole('dialog', { name: 'Jupiter MC' });
    within(card).getByText('Midheaven (MC)');
    within(card).getByText('Jupiter MC line: expansion meets midheaven themes. Strong for career and public influence.');
    await screen.findByText('2 found', undefined, { timeout: 10000 });
    const zenith = within(card).getByRole('region', { name: 'Zenith Point (Planet Overhead)' });
    within(zenith).getByText('Lima');
    within(zenith).getByText(/km from zenith/);
    const gold = within(card).getByRole('region', { name: 'Power Zone (200km)' });
    fireEvent.click(within(gold).getByRole('button', { name: /Trujillo/ }));
    expect(onCityClick).toHaveBeenCalledWith(-8.1, -76.0, 'Trujillo');
    expect(screen.queryByText('Tinytown')).toBeNull();

    // the section collapses and expands
    fireEvent.click(within(card).getByRole('button', { name: 'Cities Along This Line' }));
    expect(screen.queryByText('2 found')).toBeNull();

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('says there are no cities when the city list cannot be loaded', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('', { status: 404 })));
    render(<LineCard line={{ type: 'planetary', planet: 'Venus', lineType: 'DSC', coords: meridian }} onClose={() => {}} />);
    await screen.findByText('No major cities along this line', undefined, { timeout: 10000 });
  });

  it('lists a paran crossing’s nearby cities nearest first, none beyond 250 km; a local space line looks nothing up', async () => {
    setCitiesForTest([city('Lima', -12.05, -77.04, 7_000_000), city('Callao', -12.06, -77.15, 800_000), city('Ica', -14.07, -75.73, 280_000)]);
    const paran = { type: 'paran', planet1: 'Sun', planet2: 'Moon', angle1: 'MC', angle2: 'ASC', latitude: -12.1, coords: [[-12.1, -77.1]] as [number, number][] };
    const { rerender } = render(<LineCard line={paran} onClose={() => {}} />);
    screen.getByRole('dialog', { name: 'Sun / Moon Paran' });
    screen.getByText('Latitude -12.1° • Combined Influence');
    const list = await screen.findByRole('region', { name: 'Nearby Cities' }, { timeout: 10000 });
    const rows = within(list).getAllByRole('listitem').map((li) => li.textContent);
    expect(rows[0]).toMatch(/^1\. Callao, Peru · \d+ km$/);
    expect(rows).toHaveLength(2); // Ica lies about 270 km away
    expect(rows[1]).toMatch(/^2\. Lima, Peru/);

    // a local space line has no city lookup at all
    await act(async () => rerender(<LineCard line={{ isLocalSpace: true, planet: 'Mars', direction: 'N', azimuth: 2.4 }} onClose={() => {}} />));
    screen.getByText('Maximum Power');
    screen.getByText('2° azimuth');
    expect(screen.queryByRole('region', { name: 'Nearby Cities' })).toBeNull();
  });
});

describe('analysis panel', () => {
  it('lists each influence with its level label and colour, and the overall text', () => {
    const analysis = analyzeLocation(-12, -76, {
      planetary: [{ planet: 'Jupiter', lineType: 'MC', points: meridian, color: '#9333EA' } as never],
      zenith: [{ planet: 'Jupiter', latitude: -12, longitude: -77 } as never],
    });
    render(<AnalysisPanel analysis={analysis} onClose={() => {}} />);
    const panel = screen.getByRole('dialog', { name: 'Location Analysis -12.00°, -76.00°' });
    const rows = within(panel).getAllByRole('listitem');
    expect(rows).toHaveLength(1);
    expect(rows[0]!.getAttribute('aria-label')).toBe(`Jupiter MC: score ${analysis.lines[0]!.influenceScore}`);
    const badge = within(rows[0]!).getByText('Zenith');
    expect(badge.style.background).toBe('rgb(225, 29, 72)');
    within(panel).getByText(/^EXCEPTIONAL POWER ZONE: Jupiter at zenith\./);
  });

  it("offers the place's timeline only when the workspace can open it, for the analysed place", () => {
    const analysis = analyzeLocation(-12, -76, { planetary: [], zenith: [] } as never);
    const { unmount } = render(<AnalysisPanel analysis={analysis} onClose={() => {}} />);
    expect(screen.queryByRole('button', { name: 'Timeline' })).toBeNull();
    unmount();
    const onTimeline = vi.fn();
    render(<AnalysisPanel analysis={analysis} onTimeline={onTimeline} onClose={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Timeline' }));
    expect(onTimeline).toHaveBeenCalledWith(-12, -76);
  });
});
