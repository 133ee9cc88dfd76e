import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { expandCity, getCities, loadCities, searchCities, setCitiesForTest, type City, type CompactCity } from './cities';
import { expandAirport, findNearestAirport, searchAirports } from './airports';
import { usePlaceSearch } from './usePlaceSearch';

const city = (id: number, n: string, p: number, c = 'FR'): City =>
  expandCity({ id, n, a: 48 + id / 100, o: 2 + id / 100, p, c, z: 'Europe/Paris', r: null });

const CITIES = [
  city(1, 'Villeparisis', 900_000),
  city(2, 'Paris', 25_000, 'US'),
  city(3, 'Parisot', 20_000),
  city(4, 'Paris', 2_100_000),
  city(5, 'Lyon', 500_000),
  city(6, 'Cormeilles-en-Parisis', 23_000),
];

afterEach(() => {
  setCitiesForTest(undefined);
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('city search ranking', () => {
  // exact names, then Parisot (the name's start), Cormeilles-en-Parisis (a word's start), and
  // Villeparisis (inside a word) last despite its population
  it.each([
    ['paris', undefined, ['4', '2', '3', '6', '1']],
    ['  PaRiS ', undefined, ['4', '2', '3', '6', '1']],
    ['paris', 'us', ['2']],
    ['lyon', 'fr', ['5']],
    ['zzz', undefined, []],
    ['   ', undefined, []],
  ])('%j (country %s) → %j', (q, country, ids) => {
    expect(searchCities(CITIES, q, country).map((s) => s.place_id)).toEqual(ids.slice(0, 5));
  });

  it('describes a city with the English country name', () => {
    const [s] = searchCities(CITIES, 'paris', 'us');
    // two cities are called Paris, yet neither has a region: the stored text stays "name, country"
    expect(s).toMatchObject({
      description: 'Paris, United States',
      structured_formatting: { main_text: 'Paris', secondary_text: 'United States' },
      types: ['locality'],
    });
  });

  it('expands every short key, an absent region as null', () => {
    const compact: CompactCity = { id: 7, n: 'X', a: 1.5, o: -2.5, p: 16000, c: 'DE', z: 'Europe/Berlin' };
    expect(expandCity(compact)).toEqual({ geonameId: 7, name: 'X', lat: 1.5, lng: -2.5, population: 16000, countryCode: 'DE', timezone: 'Europe/Berlin', admin1: null });
  });
});

describe('city list loading', () => {
  it('shares one load, forgets a failure and tries again', async () => {
    expect(() => getCities()).toThrow('Cities not loaded. Call loadCities() first.');
    const fetchMock = vi
      .fn()
      .mockResolvedValueOnce({ ok: false, status: 404, statusText: 'Not Found' })
      .mockResolvedValueOnce({ ok: true, json: async () => [{ id: 1, n: 'A', a: 1, o: 2, p: 20000, c: 'FR', z: 'Europe/Paris', r: 'R' }] });
    vi.stubGlobal('fetch', fetchMock);
    await expect(loadCities()).rejects.toThrow('Failed to load cities data: 404 Not Found');
    const [a, b] = await Promise.all([loadCities(), loadCities()]);
    expect(a).toBe(b);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(getCities()[0]!.admin1).toBe('R');
  });
});

describe('place search state', () => {
  it('waits 300 ms, a newer keystroke cancels, a blank clears at once', async () => {
    setCitiesForTest(CITIES);
    vi.useFakeTimers();
    const { result } = renderHook(() => usePlaceSearch({ types: ['(cities)'] }));
    await act(async () => {});
    expect(result.current.ready).toBe(true);
    act(() => result.current.setValue('lyo'));
    act(() => vi.advanceTimersByTime(200));
    act(() => result.current.setValue('pari'));
    act(() => vi.advanceTimersByTime(299));
    expect(result.current.suggestions.status).toBe('');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.suggestions.status).toBe('OK');
    expect(result.current.suggestions.data[0]!.structured_formatting.main_text).toBe('Paris');
    act(() => result.current.setValue('qqq'));
    act(() => vi.advanceTimersByTime(300));
    expect(result.current.suggestions.status).toBe('ZERO_RESULTS');
    act(() => result.current.setValue(' '));
    expect(result.current.suggestions).toEqual({ status: '', data: [], loading: false });
    act(() => result.current.setValue('Paris, France', false));
    act(() => vi.advanceTimersByTime(300));
    expect([result.current.value, result.current.suggestions.status]).toEqual(['Paris, France', '']);
  });

  it('reports ERROR without a city list', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new Error('offline')));
    vi.useFakeTimers();
    const { result } = renderHook(() => usePlaceSearch());
    await act(async () => {});
    expect(result.current.ready).toBe(true);
    act(() => result.current.setValue('paris'));
    await act(async () => void vi.advanceTimersByTime(300));
    expect(result.current.suggestions.status).toBe('ERROR');
  });

  it('loads a list that failed again on the next search, with the field usable meanwhile', async () => {
    const list = [{ id: 4, n: 'Paris', a: 48.85, o: 2.35, p: 2_100_000, c: 'FR', z: 'Europe/Paris' }];
    const fetchMock = vi
      .fn()
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValueOnce({ ok: false, status: 503, statusText: 'Service Unavailable' })
      .mockResolvedValueOnce({ ok: true, json: async () => list });
    vi.stubGlobal('fetch', fetchMock);
    vi.useFakeTimers();
    const { result } = renderHook(() => usePlaceSearch());
    await act(async () => {});
    expect([result.current.ready, fetchMock.mock.calls.length]).toEqual([true, 1]);
    act(() => result.current.setValue('paris'));
    await act(async () => void vi.advanceTimersByTime(300));
    expect([result.current.suggestions.status, result.current.ready, fetchMock.mock.calls.length]).toEqual(['ERROR', true, 2]);
    act(() => result.current.setValue('pari'));
    await act(async () => void vi.advanceTimersByTime(300));
    expect([result.current.suggestions.status, result.current.ready, fetchMock.mock.calls.length]).toEqual(['OK', true, 3]);
    expect(result.current.suggestions.data[0]!.description).toBe('Paris, France');
    // loaded now: later searches do not fetch again
    act(() => result.current.setValue('par'));
    await act(async () => void vi.advanceTimersByTime(300));
    expect(fetchMock).toHaveBeenCalledTimes(3);
  });

  it('drops the answer of a retry that a newer keystroke or a clear overtook', async () => {
    let resolveLoad: (v: unknown) => void = () => {};
    const fetchMock = vi
      .fn()
      .mockRejectedValueOnce(new Error('offline'))
      .mockImplementationOnce(() => new Promise((r) => (resolveLoad = r)));
    vi.stubGlobal('fetch', fetchMock);
    vi.useFakeTimers();
    const { result } = renderHook(() => usePlaceSearch());
    await act(async () => {});
    act(() => result.current.setValue('paris'));
    await act(async () => void vi.advanceTimersByTime(300));
    expect(result.current.suggestions.loading).toBe(true);
    act(() => result.current.clearSuggestions());
    await act(async () => resolveLoad({ ok: true, json: async () => [{ id: 4, n: 'Paris', a: 48.85, o: 2.35, p: 1, c: 'FR', z: 'Europe/Paris' }] }));
    expect(result.current.suggestions).toEqual({ status: '', data: [], loading: false });
  });
});

describe('airports', () => {
  const list = [
    { i: 'ALB', n: 'Albany Airport', c: 'Albany', co: 'United States', la: 42.7, lo: -73.8 },
    { i: 'KLH', n: 'Kolhrapur Airport', c: 'Kolhrapur', co: 'India', la: 16.7, lo: 74.3 },
    { i: 'XLH', n: 'Field', c: 'Lhrtown', co: 'Nowhere', la: 0, lo: 0 },
    { i: 'LHR', n: 'London Heathrow Airport', c: 'London', co: 'United Kingdom', la: 51.47, lo: -0.4543 },
    { i: 'LGW', n: 'London Gatwick Airport', c: 'London', co: 'United Kingdom', la: 51.148, lo: -0.1903 },
  ].map(expandAirport);

  it.each([
    ['lhr', 20, ['LHR', 'XLH', 'KLH']],
    [' LHR ', 20, ['LHR', 'XLH', 'KLH']],
    ['london', 1, ['LHR']],
    ['united kingdom', 20, ['LHR', 'LGW']],
    ['', 2, ['ALB', 'KLH']],
  ])('%j limit %i → %j', (q, limit, codes) => {
    expect(searchAirports(q, limit, list).map((a) => a.iataCode)).toEqual(codes);
  });

  it('finds the nearest airport, the first on a tie, nothing in an empty list', () => {
    expect(findNearestAirport(51.5, -0.12, list)?.iataCode).toBe('LHR');
    expect(findNearestAirport(51.15, -0.19, list)?.iataCode).toBe('LGW');
    expect(findNearestAirport(0, 0, [list[2]!, { ...list[2]!, iataCode: 'TWO' }])?.iataCode).toBe('XLH');
    expect(findNearestAirport(0, 0, [])).toBeNull();
  });
});
