// The scout panel's lists: the top-list order with the volatility penalty, the nature and country
// filters, the overall list's good/avoid split, the cut, and the provisional bar.
import { describe, expect, it } from 'vitest';
import { categoryResult } from '../../scout/rankings';
import type { CityRanking, OverallRanking, ScoutResults } from '../../scout/types';
import { overallList, provisionalStep, rowsFor } from './panelModel';

const rank = (name: string, benefit: number, volatility: number, nature: CityRanking['nature'], country = 'FR'): CityRanking => ({
  cityName: name, country, latitude: 1, longitude: 2, population: 500_000, benefitScore: benefit, intensityScore: 20, volatilityScore: volatility,
  mixedFlag: false, influenceCount: 1, nature, topInfluences: [{ planet: 'Venus', angle: 'DSC', distanceKm: 12.6 }], minDistanceKm: 12.6,
});
const overall = (name: string, good: number, bad: number, country = 'FR'): OverallRanking => ({
  city: { name, country, lat: 0, lng: 0, population: 1, admin1: null }, totalScore: good * 60 - bad * 15, averageScore: 40, categoryScores: [],
  beneficialCategories: good, challengingCategories: bad, distance: 10,
});

describe('the scout panel lists', () => {
  const love = categoryResult('love', [rank('Calm', 58, 0, 'beneficial'), rank('Stormy', 70, 50, 'beneficial'), rank('Rome', 65, 10, 'mixed', 'IT'), rank('Grim', 30, 40, 'challenging')], new Map());
  const results: ScoutResults = { overall: [overall('A', 5, 1), overall('B', 1, 5), overall('C', 3, 3), overall('D', 4, 2, 'IT')], categories: { love }, linesKey: 'x' };

  it.each([
    // benefit − volatility × 0.3 × (2 − stability): Stormy 70 − 15 = 55 ranks below Calm 58
    [1, ['Rome', 'Calm', 'Stormy']],
    // seeking harmony (1.3) weighs volatility less: Stormy 70 − 10.5 = 59.5 passes Calm
    [1.3, ['Rome', 'Stormy', 'Calm']],
    // embracing tension (0.7): 70 − 19.5 = 50.5
    [0.7, ['Rome', 'Calm', 'Stormy']],
  ])('a category top list with stability %s', (stability, names) => {
    expect(rowsFor(results, 'love', 'beneficial', null, stability).map((r) => r.name)).toEqual(names);
  });
  it('filters by nature and country; a row carries its first influence', () => {
    expect(rowsFor(results, 'love', 'challenging', null, 1).map((r) => r.name)).toEqual(['Grim']);
    const it = rowsFor(results, 'love', 'beneficial', 'IT', 1);
    expect(it.map((r) => [r.name, r.detail])).toEqual([['Rome', 'Venus DSC · 13 km away']]);
    expect(rowsFor(results, 'career', 'beneficial', null, 1)).toEqual([]);
  });
  it('the overall list: more good than challenging categories for "Good", the reverse for "Avoid", ties in neither', () => {
    expect(overallList(results.overall!, 'beneficial', null).map((o) => o.city.name)).toEqual(['A', 'D']);
    expect(overallList(results.overall!, 'challenging', null).map((o) => o.city.name)).toEqual(['B']);
    expect(overallList(results.overall!, 'beneficial', 'IT').map((o) => o.city.name)).toEqual(['D']);
    const many = Array.from({ length: 10_000 }, (_, i) => overall(`c${i}`, 4, 1));
    expect(overallList(many, 'beneficial', null)).toHaveLength(500);
  });
  it('the provisional bar rises toward 85 and stops there', () => {
    expect(provisionalStep(0)).toBeCloseTo(3.4);
    expect(provisionalStep(84)).toBeCloseTo(84.4);
    expect(provisionalStep(84.9)).toBe(85);
    let v = 0;
    for (let i = 0; i < 500; i++) v = provisionalStep(v);
    expect(v).toBe(85);
  });
});
