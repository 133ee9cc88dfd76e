import { describe, expect, it } from 'vitest';
import { findNearestAirport, searchAirports, type Airport } from './airports';
import { airportLabel, tomorrow } from './flights';

const ap = (iataCode: string, city: string, lat: number, lng: number): Airport => ({ iataCode, name: `${city} Airport`, city, country: 'X', coordinates: { lat, lng } });
const list = [ap('CDG', 'Paris', 49.01, 2.55), ap('ORY', 'Paris', 48.72, 2.38), ap('LHR', 'London', 51.47, -0.45)];

describe('flight helper', () => {
  it.each([
    ['2024-02-28T10:00:00', '2024-02-29'],
    ['2023-12-31T23:30:00', '2024-01-01'],
    ['2024-03-09T00:00:00', '2024-03-10'],
  ])('the day after %s is %s (local calendar)', (now, day) => {
    expect(tomorrow(new Date(now))).toBe(day);
  });

  it('departs from the nearest airport and names it by code, name and city', () => {
    const from = findNearestAirport(48.85, 2.35, list)!;
    expect(airportLabel(from)).toBe('ORY · Paris Airport, Paris');
    expect(searchAirports('lhr', 30, list)[0]!.iataCode).toBe('LHR');
  });
});
