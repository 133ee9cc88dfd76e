// The duo partner's one stored record, the partner dialog's steps and the Compatible Spots panel.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NatalChart } from '../../engine/records';
import { NatalChartWidget } from '../../chart/NatalChartWidget';
import { chartStore } from '../../chart/settings';
import { KEYS } from '../../storage/localStore';
import type { BirthChart } from '../store/types';
import type { CompatibilityAnalysis, CompatibleLocation } from './analysis';
import { CompatibilityPanel } from './CompatibilityPanel';
import { PartnerDialog } from './PartnerDialog';
import { birthOfPartner, loadPartner, partnerFromChart, removePartner, savePartner, type PartnerChart } from './partnerStore';

const SAM: PartnerChart = { name: 'Sam', birthDate: '1981-04-22', birthTime: '07:40', latitude: 40.4168, longitude: -3.7038, cityName: 'Madrid', isSaved: false };

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('the stored partner', () => {
  it('reads "astro_partner_chart" first; a partner only in "compatibility-store" moves over; removing clears both', () => {
    expect(loadPartner()).toBeNull();
    localStorage.setItem(KEYS.compatibilityStore, JSON.stringify({ state: { partnerChart: SAM, mode: 'travel' }, version: 0 }));
    expect(loadPartner()).toEqual(SAM);
    expect(JSON.parse(localStorage.getItem(KEYS.partnerChart)!)).toEqual(SAM);
    expect(localStorage.getItem(KEYS.compatibilityStore)).toBeNull();

    // the own key wins over an older settings-store copy
    localStorage.setItem(KEYS.compatibilityStore, JSON.stringify({ state: { partnerChart: { ...SAM, name: 'Old' } }, version: 0 }));
    expect(loadPartner()!.name).toBe('Sam');
    removePartner();
    expect(loadPartner()).toBeNull();
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ['not JSON', '{'],
    ['no time', JSON.stringify({ ...SAM, birthTime: undefined })],
    ['latitude out of range', JSON.stringify({ ...SAM, latitude: 91 })],
    ['a text longitude', JSON.stringify({ ...SAM, longitude: '3' })],
  ])('a stored record with %s reads as no partner', (_, text) => {
    localStorage.setItem(KEYS.partnerChart, text);
    expect(loadPartner()).toBeNull();
  });

  it('a refusing store keeps nothing and says so', () => {
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    expect(savePartner(SAM)).toBe(false);
    spy.mockRestore();
  });

  it('a saved chart as partner keeps its zone; the birth record is the one the user’s lines read', () => {
    const chart = { id: 'c1', name: 'Ann', birth_date: '1990-01-02', birth_time: '', latitude: 1, longitude: 2, city_name: null, timezone: 'Europe/Madrid' } as unknown as BirthChart;
    const p = partnerFromChart(chart)!;
    expect(p).toMatchObject({ id: 'c1', birthTime: '12:00', isSaved: true, timezone: 'Europe/Madrid' });
    expect(birthOfPartner(p)).toEqual({ localDate: '1990-01-02', localTime: '12:00', place: { name: '1.0000, 2.0000', latitude: 1, longitude: 2, zone: 'Europe/Madrid' } });
    expect(partnerFromChart({ ...chart, latitude: null } as BirthChart)).toBeNull();
  });
});

describe('the partner dialog', () => {
  const chart = { id: 'c2', name: 'Kim', birth_date: '1985-06-01', birth_time: '10:00', latitude: 48.85, longitude: 2.35, city_name: 'Paris' } as BirthChart;

  it('with saved charts starts at the choice: picking one confirms at once', () => {
    const onConfirm = vi.fn();
    render(<PartnerDialog open onOpenChange={() => {}} onConfirm={onConfirm} savedCharts={[chart]} existingPartner={null} />);
    expect(screen.getByText('or enter new')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Kim/ }));
    expect(onConfirm).toHaveBeenCalledWith(expect.objectContaining({ id: 'c2', name: 'Kim', isSaved: true }));
  });

  it('Continue waits for a non-blank name; Back from the name returns to the choice; an existing partner opens filled in', () => {
    render(<PartnerDialog open onOpenChange={() => {}} onConfirm={() => {}} savedCharts={[chart]} existingPartner={null} />);
    fireEvent.click(screen.getByRole('button', { name: 'Enter New Partner Data' }));
    const next = screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText("Partner's Name"), { target: { value: '   ' } });
    expect(next.disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByRole('button', { name: 'Enter New Partner Data' })).toBeTruthy();
    cleanup();
    const onConfirm = vi.fn();
    render(<PartnerDialog open onOpenChange={() => {}} onConfirm={onConfirm} savedCharts={[]} existingPartner={SAM} />);
    expect((screen.getByLabelText("Partner's Name") as HTMLInputElement).value).toBe('Sam');
    for (let i = 0; i < 4; i++) fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    fireEvent.click(screen.getByRole('button', { name: 'Start Duo Mode' }));
    expect(onConfirm).toHaveBeenCalledWith(expect.objectContaining({ name: 'Sam', latitude: SAM.latitude, cityName: 'Madrid' }));
  });
});

const spot = (lat: number, score: number, country?: [string, string]): CompatibleLocation => ({
  lat,
  lng: 10,
  person1Score: 90,
  person2Score: 90,
  combinedScore: score,
  overlapBonus: 2,
  person1Lines: [{ planet: 'Venus', lineType: 'DSC', distance: 10 }],
  person2Lines: [{ planet: 'Moon', lineType: 'IC', distance: 10 }],
  interpretation: 'Your Venus lines meet their Moon lines here.',
  themes: ['Romance', 'Comfort'],
  closestKm: 10,
  ...(country ? { cityName: `City ${lat}`, country: country[1], countryCode: country[0] } : {}),
});
const analysisOf = (topLocations: CompatibleLocation[]): CompatibilityAnalysis => ({
  mode: 'honeymoon',
  topLocations,
  totalIntersections: topLocations.length,
  bestForRomance: null,
  bestForGrowth: null,
  bestForSuccess: null,
  person1Name: 'You',
  person2Name: 'Sam',
});

describe('Compatible Spots', () => {
  const props = {
    mode: 'honeymoon' as const,
    onModeChange: vi.fn(),
    onLocationZoom: vi.fn(),
    onLocationCityInfo: vi.fn(),
    onClose: vi.fn(),
    onEditPartner: vi.fn(),
    onClearPartner: vi.fn(),
    savedCharts: [],
    isLoading: false,
    person2Name: 'Sam',
  };

  it('loading shows five skeleton cards; no places says so', () => {
    const { rerender } = render(<CompatibilityPanel {...props} analysis={null} />);
    expect(screen.getByRole('list', { name: 'Loading compatible spots' }).children).toHaveLength(5);
    rerender(<CompatibilityPanel {...props} analysis={analysisOf([])} />);
    expect(screen.getByText('No intersections found')).toBeTruthy();
  });

  it('lists the places; the country filter narrows them; a card zooms, its button opens the city; the mode menu changes the purpose', () => {
    const a = analysisOf([spot(1, 90, ['ES', 'Spain']), spot(2, 80), spot(3, 70, ['FR', 'France'])]);
    render(<CompatibilityPanel {...props} analysis={a} />);
    expect(screen.getByText('3 destinations')).toBeTruthy();
    const cards = within(screen.getByRole('list', { name: 'Compatible spots' })).getAllByRole('listitem');
    expect(cards.map((c) => c.getAttribute('data-score'))).toEqual(['90', '80', '70']);
    expect(screen.getByText('Unknown Location')).toBeTruthy();
    expect(screen.getAllByTitle('Open in Google Maps')[0]!.textContent).toBe('1.0000°, 10.0000°');

    const country = screen.getByRole('combobox', { name: 'Country' }) as HTMLSelectElement;
    expect([...country.options].map((o) => o.textContent)).toEqual(['All Countries', '🇫🇷 France', '🇪🇸 Spain']);
    fireEvent.change(country, { target: { value: 'France' } });
    expect(screen.getByText('1 of 3 destinations')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: /^3\. City 3, France/ }));
    expect(props.onLocationZoom).toHaveBeenCalledWith(3, 10, 'City 3');
    fireEvent.click(screen.getByRole('button', { name: 'View City Info' }));
    expect(props.onLocationCityInfo).toHaveBeenCalledWith(3, 10, 'City 3');

    fireEvent.click(screen.getByRole('button', { name: 'Mode: Honeymoon' }));
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Travel/ }));
    expect(props.onModeChange).toHaveBeenCalledWith('travel');
  });

  it('cards name each line’s body in full with its glyph, carry the place’s coordinates, and the rule is stated', () => {
    const place = {
      ...spot(38.72, 88, ['PT', 'Portugal']),
      lng: -9.14,
      cityName: 'Lisbon',
      person1Lines: [{ planet: 'Moon', lineType: 'MC', distance: 10 }, { planet: 'NorthNode', lineType: 'ASC', distance: 20 }],
      person2Lines: [{ planet: 'SouthNode', lineType: 'DSC', distance: 30 }, { planet: 'Eris', lineType: 'IC', distance: 40 }],
    };
    render(<CompatibilityPanel {...props} analysis={analysisOf([place])} />);
    const card = within(screen.getByRole('list', { name: 'Compatible spots' })).getByRole('listitem');
    expect(within(card).getByRole('button', { name: '1. Lisbon, Portugal, score 88' })).toBeTruthy();
    expect([...card.querySelectorAll('.duo-chip')].map((c) => c.textContent)).toEqual(['☽ Moon MC', '☊ North Node ASC', '☋ South Node DSC', '? Eris IC']);
    expect([card.getAttribute('data-lat'), card.getAttribute('data-lng')]).toEqual(['38.72', '-9.14']);
    expect(screen.getByText('Only places within 300 km of a town or city are listed, so you can go there.')).toBeTruthy();
  });

  it('a failed analysis says why in place of the spots', () => {
    render(<CompatibilityPanel {...props} analysis={null} error="The city list could not be loaded (404 Not Found)" />);
    expect(screen.getByRole('alert').textContent).toMatch(/The city list could not be loaded \(404 Not Found\)\./);
    expect(screen.queryByRole('list', { name: 'Loading compatible spots' })).toBeNull();
  });

  it('with other saved charts the names open the partner menu: switch, edit, remove', () => {
    const onSelectPartner = vi.fn();
    const kim = { id: 'c2', name: 'Kim', latitude: 1.234, longitude: 5.678, city_name: null } as BirthChart;
    render(<CompatibilityPanel {...props} analysis={analysisOf([])} savedCharts={[kim]} onSelectPartner={onSelectPartner} />);
    fireEvent.click(screen.getByRole('button', { name: 'You + Sam' }));
    const menu = screen.getByRole('menu', { name: 'Partner' });
    expect(within(menu).getByText('1.23°, 5.68°')).toBeTruthy();
    fireEvent.click(within(menu).getByRole('menuitem', { name: /Kim/ }));
    expect(onSelectPartner).toHaveBeenCalledWith(kim);
    fireEvent.click(screen.getByRole('button', { name: 'You + Sam' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Remove Partner' }));
    expect(props.onClearPartner).toHaveBeenCalled();
  });
});

describe('the chart widget in duo mode', () => {
  const chartOf = (sun: number): NatalChart => ({
    ascendant: 47, midheaven: 318.4, descendant: 227, imumCoeli: 138.4,
    houseCusps: [47, 70, 95, 138.4, 170, 200, 227, 250, 275, 318.4, 350, 20], houseSystem: 'placidus',
    planets: [['Sun', sun], ['Moon', 223.3]].map(([planet, longitude], i) => ({ planet: planet as string, longitude: longitude as number, longitudeSidereal: undefined, signIndex: Math.floor((longitude as number) / 30), signName: '', degreeInSign: (longitude as number) % 30, retrograde: false, house: i + 1 })),
    zodiacType: 'tropical', ayanamsa: undefined, julianDate: 2451545, localSiderealTime: 0, obliquity: 23.4, calculationTime: 1,
  });
  afterEach(() => chartStore.reset());

  it('has a tab per person; the partner’s shows the partner’s wheel and is disabled until it has positions', () => {
    chartStore.setView({ minimized: false });
    const { rerender } = render(<NatalChartWidget natalChartResult={chartOf(280.4)} isDuoMode personName="You" partnerNatalChartResult={null} partnerName="Sam" />);
    expect((screen.getByRole('tab', { name: 'Sam' }) as HTMLButtonElement).disabled).toBe(true);
    rerender(<NatalChartWidget natalChartResult={chartOf(280.4)} isDuoMode personName="You" partnerNatalChartResult={chartOf(10)} partnerName="Sam" />);
    const sunTitle = () => screen.getByRole('list', { name: 'Planet positions' }).querySelector('li')!.getAttribute('title');
    expect(screen.getByRole('dialog', { name: "You's Chart" })).toBeTruthy();
    expect(sunTitle()).toMatch(/^Sun in Capricorn/);
    fireEvent.click(screen.getByRole('tab', { name: 'Sam' }));
    expect(screen.getByRole('dialog', { name: "Sam's Chart" })).toBeTruthy();
    expect(sunTitle()).toMatch(/^Sun in Aries/);
  });
});
