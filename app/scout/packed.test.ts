// The cache's packed form, pinned: lists stored by earlier versions must keep reading back, and
// what is stored now must be what they stored (the same texts table and the same numbers).
import { describe, expect, it } from 'vitest';
import { packCountries, packOverall, unpackCountries, unpackOverall } from './packed';
import type { CountryGroup, OverallRanking } from './types';

const loc = (i: number, country: string, admin1: string | null) => ({
  city: { name: `City ${i}`, country, lat: 10 + i / 7, lng: -20 - i / 3, population: 1000 * i, admin1 },
  category: 'love' as const, nature: (i % 3 ? 'beneficial' : 'challenging') as 'beneficial' | 'challenging',
  overallScore: i, benefitScore: i, intensityScore: i % 50, volatilityScore: i % 7, mixedFlag: i % 2 === 0,
  influences: Array.from({ length: i % 4 }, (_, k) => ({ planet: ['Sun', 'Moon', 'Mars'][k % 3]!, lineType: 'MC', rating: 1 + (k % 5), isAspect: false as const, title: `Sun MC ${k}`, description: `${k * 10} km away` })),
  distance: i * 3,
});
const ov = (i: number, admin1: string | null): OverallRanking => ({
  city: { name: `City ${i}`, country: 'FR', lat: 10 + i / 7, lng: -20 - i / 3, population: 1000 * i, admin1 },
  totalScore: i + 0.5, averageScore: i % 100, categoryScores: [{ category: 'love', score: i, nature: 'beneficial' }, { category: 'home', score: 3, nature: 'challenging' }],
  beneficialCategories: 1, challengingCategories: 1, distance: i * 1.5,
});
const fixture = (): { countries: CountryGroup[]; overall: OverallRanking[] } => ({
  countries: [
    { country: 'FR', locations: [loc(1, 'FR', 'Île-de-France'), loc(3, 'FR', null)], beneficialCount: 1, challengingCount: 1 },
    { country: 'DE', locations: [loc(2, 'DE', '')], beneficialCount: 1, challengingCount: 0 },
  ],
  overall: [ov(1, 'Bretagne'), ov(2, null)],
});

// As stored: two countries (a region, no region and an empty one; 0 to 2 influences) and an
// overall list with a fractional total.
const STORED = {
  countries: { texts: "[\"FR\",\"City 1\",\"Île-de-France\",\"love\",\"Sun\",\"MC\",\"Sun MC 0\",\"0 km away\",\"City 3\",\"Moon\",\"Sun MC 1\",\"10 km away\",\"Mars\",\"Sun MC 2\",\"20 km away\",\"DE\",\"City 2\",\"\"]", ints: [2, 0, 1, 1, 2, 1, 0, 2, 1000, 3, 0, 1, 1, 1, 1, 0, 3, 1, 4, 5, 1, 6, 7, 8, 0, -1, 3000, 3, 1, 3, 3, 3, 3, 0, 9, 3, 4, 5, 1, 6, 7, 9, 5, 2, 10, 11, 12, 5, 3, 13, 14, 15, 1, 0, 1, 16, 15, 17, 2000, 3, 0, 2, 2, 2, 2, 1, 6, 2, 4, 5, 1, 6, 7, 9, 5, 2, 10, 11], reals: [10.142857142857142, -20.333333333333332, 10.428571428571429, -21, 10.285714285714286, -20.666666666666668] },
  overall: { texts: "[\"City 1\",\"FR\",\"Bretagne\",\"love\",\"home\",\"City 2\"]", ints: [2, 0, 1, 2, 1000, 1, 1, 1, 2, 3, 1, 0, 4, 3, 1, 5, 1, -1, 2000, 2, 1, 1, 2, 3, 2, 0, 4, 3, 1], reals: [10.142857142857142, -20.333333333333332, 1.5, 1.5, 10.285714285714286, -20.666666666666668, 2.5, 3] },
};

const form = (p: ReturnType<typeof packCountries>) => p && { texts: p.texts, ints: [...p.ints], reals: [...p.reals] };
const packed = (s: { texts: string; ints: number[]; reals: number[] }) => ({ packed: 1 as const, texts: s.texts, ints: Int32Array.from(s.ints), reals: Float64Array.from(s.reals) });

describe('packed scout lists', () => {
  it('pack to the stored form, text for text and number for number', () => {
    const { countries, overall } = fixture();
    expect(form(packCountries(countries))).toEqual(STORED.countries);
    expect(form(packOverall(overall))).toEqual(STORED.overall);
  });
  it('the stored form reads back to the lists, every key of their types included', () => {
    const { countries, overall } = fixture();
    expect(unpackCountries(packed(STORED.countries))).toEqual(countries);
    expect(unpackOverall(packed(STORED.overall))).toEqual(overall);
  });
});
