import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NatalChart, RelocationChart } from '../engine/records';
import { NatalChartWidget } from './NatalChartWidget';
import { RelocationPanel } from './RelocationPanel';
import { chartStore, DEFAULT_CHART_SETTINGS } from './settings';
import { VedicChart } from './VedicChart';
import { setThemePreference } from '../shared/theme';

afterEach(() => {
  cleanup();
  localStorage.clear();
  chartStore.reset();
});

const PLANETS: [string, number][] = [
  ['Sun', 280.4], ['Moon', 223.3], ['Mercury', 271.9], ['Venus', 241.6], ['Mars', 327.9], ['Jupiter', 25.2], ['Saturn', 40.4],
  ['Uranus', 314.8], ['Neptune', 303.2], ['Pluto', 251.5], ['Chiron', 0.5], ['NorthNode', 125.0], ['SouthNode', 305.0],
];
const natal: NatalChart = {
  ascendant: 47, midheaven: 318.4, descendant: 227, imumCoeli: 138.4,
  houseCusps: [47, 70, 95, 138.4, 170, 200, 227, 250, 275, 318.4, 350, 20], houseSystem: 'placidus',
  planets: PLANETS.map(([planet, longitude], i) => ({ planet, longitude, longitudeSidereal: undefined, signIndex: Math.floor(longitude / 30), signName: '', degreeInSign: longitude % 30, retrograde: false, house: (i % 12) + 1 })),
  zodiacType: 'tropical', ayanamsa: undefined, julianDate: 2451545, localSiderealTime: 0, obliquity: 23.4, calculationTime: 1,
};
const relocation: RelocationChart = {
  originalLat: 51.5, originalLng: 0, relocatedLat: 35.7, relocatedLng: 139.7,
  originalAscendant: 47, originalMidheaven: 318.4, originalDescendant: 227, originalIc: 138.4, originalHouseCusps: natal.houseCusps,
  relocatedAscendant: 200.2, relocatedMidheaven: 110, relocatedDescendant: 20.2, relocatedIc: 290, relocatedHouseCusps: [200.2, 230, 260, 290, 320, 350, 20.2, 50, 80, 110, 140, 170],
  ascendantShift: 153.2, midheavenShift: 151.6,
  planets: PLANETS.map(([planet, longitude], i) => ({ planet, longitude, signName: '', degreeInSign: longitude % 30, originalHouse: (i % 12) + 1, relocatedHouse: ((i + 3) % 12) + 1, houseChanged: true })),
  houseSystem: 'placidus', zodiacType: 'tropical', ayanamsa: undefined, julianDate: 2451545, calculationTime: 2.2,
};

describe('chart widget', () => {
  it('opens from its pill, draws the wheel with every planet and the list, and switches to the relocated tab', () => {
    render(<NatalChartWidget natalChartResult={natal} relocationResult={relocation} relocationLocationName="Tokyo" birthDate="2000-01-01" birthTime="12:00" birthLocation="London" />);
    fireEvent.click(screen.getByRole('button', { name: /Birth Chart/ }));
    const widget = screen.getByRole('dialog', { name: 'Birth Chart' });
    const wheel = within(widget).getByRole('img', { name: 'Chart wheel' });
    expect(wheel.querySelectorAll('[data-planet]')).toHaveLength(13);
    expect(within(widget).getByRole('list', { name: 'Planet positions' }).querySelectorAll('li')).toHaveLength(13);
    expect(within(widget).getByText('2000-01-01 at 12:00')).toBeTruthy();
    fireEvent.click(within(widget).getByRole('tab', { name: 'Tokyo' }));
    const relocated = screen.getByRole('dialog', { name: 'Relocated Chart' });
    expect(within(relocated).getByText('@ Tokyo')).toBeTruthy();
    expect(relocated.querySelector('[data-planet="Sun"]')).toBeTruthy();
    // the relocated wheel starts at the relocated ascendant: its first cusp is drawn at nine o'clock
    const cusp1 = relocated.querySelector('[data-cusp="1"]')!;
    expect(Number(cusp1.getAttribute('y1'))).toBeCloseTo(Number(cusp1.getAttribute('y2')), 6);
  });

  it('changes the shared settings from its panel: sidereal brings the square layouts, Escape closes the panel', () => {
    chartStore.setView({ minimized: false });
    render(<NatalChartWidget natalChartResult={{ ...natal, zodiacType: 'sidereal', ayanamsa: 23.85 }} />);
    fireEvent.click(screen.getByRole('button', { name: 'Chart settings' }));
    const panel = screen.getByRole('region', { name: 'Chart Settings' });
    fireEvent.change(within(panel).getByLabelText('House System'), { target: { value: 'koch' } });
    fireEvent.click(within(panel).getByRole('switch', { name: /Vedic \/ Sidereal/ }));
    fireEvent.change(within(panel).getByLabelText('Chart Style'), { target: { value: 'northIndian' } });
    expect(chartStore.getState().settings).toEqual({ ...DEFAULT_CHART_SETTINGS, houseSystem: 'koch', zodiacType: 'sidereal', chartStyle: 'northIndian' });
    expect(within(panel).getByLabelText('Ayanamsa System').querySelectorAll('option')).toHaveLength(5);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('region', { name: 'Chart Settings' })).toBeNull();
    expect(screen.getByRole('img', { name: 'North Indian chart' })).toBeTruthy();
    expect(screen.getByText('Koch houses · Sidereal zodiac, Lahiri')).toBeTruthy();
  });

  it('draws in the interface’s theme, and redraws when the theme changes', () => {
    setThemePreference('light');
    render(<NatalChartWidget natalChartResult={natal} />);
    fireEvent.click(screen.getByRole('button', { name: /Birth Chart/ }));
    const wheel = () => within(screen.getByRole('dialog', { name: 'Birth Chart' })).getByRole('img', { name: 'Chart wheel' });
    const outer = () => wheel().querySelector('circle')!.getAttribute('fill');
    const glyph = (planet: string) => wheel().querySelector(`[data-planet="${planet}"] text`)!.getAttribute('fill');
    expect(outer()).toBe('#FFFFFF');
    // the Moon's own colour is near-white: on the light disc its glyph takes the darker variant
    expect(glyph('Moon')).not.toBe('#F0EDE6');
    expect(glyph('Mars')).toBe('#C0392B');
    act(() => void setThemePreference('dark'));
    expect(outer()).toBe('#0a0a0a');
    expect(glyph('Moon')).toBe('#F0EDE6');
    expect(glyph('Saturn')).not.toBe('#2C1B6E');
  });

  it('names the house system as a person reads it on the phone sheet', () => {
    chartStore.setView({ minimized: false });
    render(<NatalChartWidget natalChartResult={natal} isPhone settings={{ ...DEFAULT_CHART_SETTINGS, houseSystem: 'whole_sign' }} />);
    expect(screen.getByText('Western · Whole Sign')).toBeTruthy();
  });
});

describe('vedic layouts', () => {
  it('draws the active planet’s drishti on hover and keeps them while pinned', () => {
    const bodies = [
      { planet: 'Mars', longitude: 10 + 23.85 },
      { planet: 'Venus', longitude: 100 + 23.85 },
      { planet: 'Moon', longitude: 220 + 23.85 },
      { planet: 'Sun', longitude: 190 + 23.85 },
    ];
    const { container } = render(<VedicChart layout="southIndian" natalPositions={bodies} ascendant={5} ayanamsa={23.85} size={300} />);
    const mars = container.querySelector('[data-planet="Mars"]')!;
    fireEvent.mouseEnter(mars);
    const graha = [...container.querySelectorAll('[data-line="graha"]')].map((g) => `${g.getAttribute('data-drishti')}→${g.getAttribute('data-to')}`);
    expect(graha).toEqual(['7th→Sun', '4th→Venus', '8th→Moon']);
    expect(container.querySelectorAll('[data-line="rashi"]').length).toBe(1); // Aries aspects Scorpio: the Moon
    fireEvent.click(mars);
    fireEvent.mouseLeave(mars);
    expect(container.querySelectorAll('[data-line="graha"]').length).toBe(3);
    fireEvent.click(container.querySelector('svg')!);
    expect(container.querySelectorAll('[data-line="graha"]').length).toBe(0);
    expect(container.querySelectorAll('[data-view="centre-cross"]').length).toBe(2);
  });
});

describe('relocation panel', () => {
  it.each([
    ['loading', { loading: true }, (c: HTMLElement) => expect(c.querySelector('[aria-busy="true"]')).toBeTruthy()],
    ['no result', {}, () => expect(screen.getByText(/Click on a location on the globe to see how your chart changes there/)).toBeTruthy()],
  ])('shows its %s state', (_, props, check) => {
    const { container } = render(<RelocationPanel result={null} {...props} />);
    check(container);
  });

  it('offers Try Again after an error', () => {
    const again = vi.fn();
    render(<RelocationPanel result={null} error="Relocation chart calculation returned null" onRecalculate={again} />);
    expect(screen.getByText('Error calculating chart')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Try Again/ }));
    expect(again).toHaveBeenCalledOnce();
  });

  it('relocates to the place, or resets when relocated; lists shifts, changes and positions', () => {
    const relocate = vi.fn();
    const reset = vi.fn();
    const { rerender } = render(<RelocationPanel result={relocation} destinationName="Tokyo" originName="London" relocateLat={35.7} relocateLng={139.7} onRelocate={relocate} onResetRelocation={reset} />);
    const panel = screen.getByRole('dialog', { name: 'Relocation: Tokyo' });
    fireEvent.click(within(panel).getByRole('button', { name: 'Relocate Here' }));
    expect(relocate).toHaveBeenCalledWith(35.7, 139.7);
    expect(within(panel).getByText('+153.2°').getAttribute('data-large')).toBe('true');
    expect(within(panel).getByText('13 of 13')).toBeTruthy();
    fireEvent.click(within(panel).getByRole('button', { name: /All Planet Positions/ }));
    expect(within(panel).getByRole('list', { name: 'All planet positions' }).querySelectorAll('li.changed')).toHaveLength(13);
    expect(within(panel).getByText('Placidus houses · Tropical zodiac')).toBeTruthy();
    rerender(<RelocationPanel result={relocation} destinationName="Tokyo" relocateLat={35.7} relocateLng={139.7} onRelocate={relocate} onResetRelocation={reset} isRelocated />);
    fireEvent.click(screen.getByRole('button', { name: /Reset/ }));
    expect(reset).toHaveBeenCalledOnce();
    expect(screen.queryByRole('button', { name: 'Relocate Here' })).toBeNull();
  });

  it('shows the calculation time only with diagnostics on', () => {
    vi.stubEnv('DEV', false);
    try {
      render(<RelocationPanel result={relocation} destinationName="Tokyo" />);
      fireEvent.click(screen.getByRole('button', { name: /All Planet Positions/ }));
      expect(screen.getByText('Placidus houses · Tropical zodiac')).toBeTruthy();
      expect(screen.queryByText(/Calculated in/)).toBeNull();
    } finally {
      vi.unstubAllEnvs();
    }
  });
});
