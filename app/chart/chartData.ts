// From the engine's chart records to what the chart views draw: the shown longitudes, the
// bodies' daily motion (from a second chart a day later), the positions list and the
// relocation panel's model.
import type { NatalChart, RelocationChart } from '../engine/records';
import { planetGlyph } from '../shared/bodies';
import { chartSystemsLine } from '../shared/displayNames';
import { degreeText, norm360, ordinal, shiftText, signAbbr, signDegree, signName } from './format';
import type { WheelPlanet } from './wheel';

/** Daily motion of each body (degrees per day) from two charts one day apart. */
export function dailyMotion(now: NatalChart, dayLater: NatalChart | null | undefined): Map<string, number> {
  const out = new Map<string, number>();
  if (!dayLater) return out;
  for (const p of now.planets) {
    const q = dayLater.planets.find((x) => x.planet === p.planet);
    if (!q) continue;
    let d = q.longitude - p.longitude;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    out.set(p.planet, d);
  }
  return out;
}

/** The planets as the wheel shows them: sidereal longitudes in a sidereal chart; retrograde from the motion when known. */
export function wheelPlanets(chart: NatalChart, motion?: Map<string, number>): WheelPlanet[] {
  const sidereal = chart.zodiacType === 'sidereal';
  return chart.planets.map((p) => {
    const L = norm360(sidereal ? (p.longitudeSidereal ?? p.longitude - (chart.ayanamsa ?? 0)) : p.longitude);
    const speed = motion?.get(p.planet);
    return { planet: p.planet, longitude: L, signIndex: Math.floor(L / 30), degreeInSign: L % 30, house: p.house, retrograde: speed !== undefined ? speed < 0 : p.retrograde, speed };
  });
}

/** The relocated chart as the wheel shows it: relocated houses; sign from the longitude; never retrograde. */
export function relocatedWheel(r: RelocationChart): { planets: WheelPlanet[]; ascendant: number; midheaven: number; cusps: number[] } {
  const sidereal = r.zodiacType === 'sidereal';
  const planets = r.planets.map((p) => {
    const L = norm360(sidereal ? p.longitude - (r.ayanamsa ?? 0) : p.longitude);
    return { planet: p.planet, longitude: L, signIndex: Math.floor(L / 30), degreeInSign: L % 30, house: p.relocatedHouse, retrograde: false };
  });
  return { planets, ascendant: r.relocatedAscendant, midheaven: r.relocatedMidheaven, cusps: r.relocatedHouseCusps };
}

export interface PositionEntry {
  planet: string;
  glyph: string;
  sign: string;
  degree: string;
  house?: number | undefined;
  retrograde: boolean;
  title: string;
}

export function positionEntries(planets: readonly WheelPlanet[], opts: { englishNames?: boolean; showHouses?: boolean } = {}): PositionEntry[] {
  return planets.map((p) => {
    const full = signName(p.signIndex);
    const degree = degreeText(p.degreeInSign);
    const withHouse = opts.showHouses !== false && p.house !== undefined;
    return {
      planet: p.planet,
      glyph: planetGlyph(p.planet),
      sign: opts.englishNames ? full : signAbbr(p.signIndex),
      degree,
      house: withHouse ? p.house : undefined,
      retrograde: p.retrograde,
      title: `${p.planet} in ${full} ${degree}${p.house !== undefined ? `, House ${p.house}` : ''}${p.retrograde ? ' (Retrograde)' : ''}`,
    };
  });
}

export interface AngleShift {
  label: 'Ascendant' | 'Midheaven';
  shift: string;
  large: boolean;
  from: { sign: number; name: string; degree: number };
  to: { sign: number; name: string; degree: number };
}

export interface RelocationModel {
  shifts: [AngleShift, AngleShift];
  changes: { planet: string; glyph: string; from: string; to: string }[];
  total: number;
  rows: { planet: string; glyph: string; sign: number; degree: number; from: number; to: number; changed: boolean }[];
  /** the house system and zodiac; then the calculation time, a development aid */
  footer: [string, string];
}

const shiftOf = (label: AngleShift['label'], d: number, from: number, to: number): AngleShift => ({
  label,
  shift: shiftText(d),
  large: Math.abs(d) > 15,
  from: signDegree(from),
  to: signDegree(to),
});

export function relocationModel(r: RelocationChart): RelocationModel {
  const sidereal = r.zodiacType === 'sidereal';
  return {
    shifts: [shiftOf('Ascendant', r.ascendantShift, r.originalAscendant, r.relocatedAscendant), shiftOf('Midheaven', r.midheavenShift, r.originalMidheaven, r.relocatedMidheaven)],
    changes: r.planets.filter((p) => p.houseChanged).map((p) => ({ planet: p.planet, glyph: planetGlyph(p.planet), from: ordinal(p.originalHouse), to: ordinal(p.relocatedHouse) })),
    total: r.planets.length,
    rows: r.planets.map((p) => {
      const at = signDegree(sidereal ? p.longitude - (r.ayanamsa ?? 0) : p.longitude);
      return { planet: p.planet, glyph: planetGlyph(p.planet), sign: at.sign, degree: at.degree, from: p.originalHouse, to: p.relocatedHouse, changed: p.houseChanged };
    }),
    footer: [chartSystemsLine(r.houseSystem, r.zodiacType), `Calculated in ${Math.round(r.calculationTime)} ms`],
  };
}
