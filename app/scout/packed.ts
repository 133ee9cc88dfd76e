// The cache's compact form of the scout's lists: one table of the texts, and the numbers in two
// typed arrays. A chart's seven lists hold about 9,000 cities with their influences; as records
// they took ~5 MB and most of a cache hit's time to read back, packed about a fifth of that.
// Packing is exact: a list whose numbers do not fit (an integer field that is not one) is stored
// as records, and records stored by earlier versions are read as they are.
import type { CategoryLocation, CategoryResult, CountryGroup, OverallRanking, RankedCity, ScoutCategory } from './types';

export interface Packed {
  packed: 1;
  /** the texts, as a JSON array */
  texts: string;
  ints: Int32Array;
  reals: Float64Array;
}

export const isPacked = (v: unknown): v is Packed => typeof v === 'object' && v !== null && (v as Packed).packed === 1;

class Writer {
  private readonly index = new Map<string, number>();
  private readonly texts: string[] = [];
  private readonly ints: number[] = [];
  private readonly reals: number[] = [];
  exact = true;

  int(x: number) {
    if ((x | 0) !== x) this.exact = false;
    this.ints.push(x);
  }
  bool(x: boolean) {
    this.int(x ? 1 : 0);
  }
  real(x: number) {
    this.reals.push(x);
  }
  /** a text (null as -1) by its place in the table */
  text(x: string | null) {
    if (typeof x !== 'string') {
      if (x !== null) this.exact = false;
      return this.int(-1);
    }
    let k = this.index.get(x);
    if (k === undefined) {
      k = this.texts.length;
      this.texts.push(x);
      this.index.set(x, k);
    }
    this.int(k);
  }
  nature(n: string) {
    const code = n === 'challenging' ? 1 : n === 'beneficial' ? 0 : -1;
    if (code < 0) this.exact = false;
    this.int(code);
  }
  city(c: RankedCity) {
    this.text(c.name);
    this.text(c.country);
    this.text(c.admin1);
    this.int(c.population);
    this.real(c.lat);
    this.real(c.lng);
  }
  done(): Packed | null {
    return this.exact ? { packed: 1, texts: JSON.stringify(this.texts), ints: Int32Array.from(this.ints), reals: Float64Array.from(this.reals) } : null;
  }
}

class Reader {
  private i = 0;
  private r = 0;
  private readonly texts: string[];
  constructor(private readonly p: Packed) {
    this.texts = JSON.parse(p.texts) as string[];
  }
  int(): number {
    return this.p.ints[this.i++]!;
  }
  bool(): boolean {
    return this.int() === 1;
  }
  real(): number {
    return this.p.reals[this.r++]!;
  }
  text(): string | null {
    const k = this.int();
    return k < 0 ? null : this.texts[k]!;
  }
  str(): string {
    return this.text() ?? '';
  }
  city(): RankedCity {
    const name = this.str();
    const country = this.str();
    const admin1 = this.text();
    const population = this.int();
    return { name, country, lat: this.real(), lng: this.real(), population, admin1 };
  }
}

const NATURES = ['beneficial', 'challenging'] as const;

/** A category's countries and locations packed (null when they cannot be packed exactly). */
export function packCountries(countries: readonly CountryGroup[]): Packed | null {
  const w = new Writer();
  w.int(countries.length);
  for (const g of countries) {
    w.text(g.country);
    w.int(g.beneficialCount);
    w.int(g.challengingCount);
    w.int(g.locations.length);
    for (const l of g.locations) {
      w.city(l.city);
      w.text(l.category);
      w.nature(l.nature);
      w.int(l.overallScore);
      w.int(l.benefitScore);
      w.int(l.intensityScore);
      w.int(l.volatilityScore);
      w.bool(l.mixedFlag);
      w.int(l.distance);
      w.int(l.influences.length);
      for (const f of l.influences) {
        w.text(f.planet);
        w.text(f.lineType);
        w.int(f.rating);
        if (f.isAspect !== false) w.exact = false;
        w.text(f.title);
        w.text(f.description);
      }
    }
  }
  return w.done();
}

export function unpackCountries(p: Packed): CountryGroup[] {
  const r = new Reader(p);
  const countries: CountryGroup[] = new Array(r.int());
  for (let c = 0; c < countries.length; c++) {
    const country = r.str();
    const beneficialCount = r.int();
    const challengingCount = r.int();
    const locations: CategoryLocation[] = new Array(r.int());
    for (let k = 0; k < locations.length; k++) {
      const city = r.city();
      const category = r.str() as ScoutCategory;
      const nature = NATURES[r.int()]!;
      const overallScore = r.int();
      const benefitScore = r.int();
      const intensityScore = r.int();
      const volatilityScore = r.int();
      const mixedFlag = r.bool();
      const distance = r.int();
      const influences: CategoryLocation['influences'] = new Array(r.int());
      for (let f = 0; f < influences.length; f++) {
        influences[f] = { planet: r.str(), lineType: r.str(), rating: r.int(), isAspect: false, title: r.str(), description: r.str() };
      }
      locations[k] = { city, category, nature, overallScore, benefitScore, intensityScore, volatilityScore, mixedFlag, influences, distance };
    }
    countries[c] = { country, locations, beneficialCount, challengingCount };
  }
  return countries;
}

/** The overall list packed (null when it cannot be packed exactly). */
export function packOverall(list: readonly OverallRanking[]): Packed | null {
  const w = new Writer();
  w.int(list.length);
  for (const o of list) {
    w.city(o.city);
    w.real(o.totalScore);
    w.int(o.averageScore);
    w.int(o.beneficialCategories);
    w.int(o.challengingCategories);
    w.real(o.distance);
    w.int(o.categoryScores.length);
    for (const s of o.categoryScores) {
      w.text(s.category);
      w.int(s.score);
      w.nature(s.nature);
    }
  }
  return w.done();
}

export function unpackOverall(p: Packed): OverallRanking[] {
  const r = new Reader(p);
  const list: OverallRanking[] = new Array(r.int());
  for (let k = 0; k < list.length; k++) {
    const city = r.city();
    const totalScore = r.real();
    const averageScore = r.int();
    const beneficialCategories = r.int();
    const challengingCategories = r.int();
    const distance = r.real();
    const categoryScores: OverallRanking['categoryScores'] = new Array(r.int());
    for (let s = 0; s < categoryScores.length; s++) categoryScores[s] = { category: r.str() as ScoutCategory, score: r.int(), nature: NATURES[r.int()]! };
    list[k] = { city, totalScore, averageScore, categoryScores, beneficialCategories, challengingCategories, distance };
  }
  return list;
}

/** A category result as the cache stores it. */
export type StoredCategory = CategoryResult | (Omit<CategoryResult, 'countries'> & { countries: Packed });

export function packCategory(r: CategoryResult): StoredCategory {
  const countries = packCountries(r.countries);
  return countries ? { ...r, countries } : r;
}

export function unpackCategory(s: StoredCategory): CategoryResult {
  return isPacked(s.countries) ? { ...s, countries: unpackCountries(s.countries) } : (s as CategoryResult);
}

export const packOverallList = (list: OverallRanking[]): OverallRanking[] | Packed => packOverall(list) ?? list;
export const unpackOverallList = (s: OverallRanking[] | Packed): OverallRanking[] => (isPacked(s) ? unpackOverall(s) : s);
