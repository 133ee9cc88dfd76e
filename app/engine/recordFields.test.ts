// Every field of an engine record's description reaches the interface's record: built from the
// generated field lists, a sample of each record goes through the interface's converter, and
// the keys that come out are the description's camelCase keys, changed only where an adapter
// says so. A field added to a description but lost by a converter fails here.
import { describe, expect, it } from 'vitest';
import { birthAt } from '../birth/birth';
import { resolvedBirth } from '../birth/instant';
import { cityId, toCityRanking } from '../scout/rankings';
import { toAstroLinesResult, toLocalSpaceResult, toNatalChart, toRelocationChart, toStarLines, toUncertaintyBands } from './convert';
import { camelStarCatalogueEntry } from './generated/engineRecordsCamel';
import { engineRecordFields } from './generated/engineRecordsCamel';

type RecordName = keyof typeof engineRecordFields;

// A sample of a record with every field given (optionals too), each number distinct.
function sample(name: RecordName): unknown {
  let n = 0;
  const build = (record: RecordName): unknown => {
    const { form, fields } = engineRecordFields[record];
    const values = fields.map((f): unknown => {
      n += 1;
      switch (f.kind) {
        case 'number':
        case 'optional number':
          return n + 0.25;
        case 'integer':
          return n;
        case 'boolean':
          return n % 2 === 0;
        case 'string':
        case 'optional string':
          return `${f.key}-${n}`;
        case 'numbers':
          return [n, n + 0.5];
        case 'points':
          return [{ lat: n, lng: -n }];
        case 'records':
          return [build(f.record as RecordName)];
      }
    });
    return form === 'host tuple' ? values : Object.fromEntries(fields.map((f, i) => [f.key, values[i]]));
  };
  return build(name);
}

interface Change {
  /** camelCase keys the interface leaves out or replaces */
  dropped?: string[];
  /** keys the interface adds */
  added?: string[];
  /** camelCase keys whose value the interface changes (the rest must come through as they were) */
  adapted?: string[];
}

// The record's keys against its description, and the values of its plain fields.
function expectCarried(out: unknown, engine: unknown, name: RecordName, change: Change = {}): void {
  const fields = engineRecordFields[name].fields;
  const dropped = new Set(change.dropped ?? []);
  const expected = [...fields.map((f) => f.camel).filter((k) => !dropped.has(k)), ...(change.added ?? [])];
  const o = out as Record<string, unknown>;
  expect(Object.keys(o).sort(), name).toEqual(expected.sort());
  const e = engine as Record<string, unknown>;
  for (const f of fields) {
    if (dropped.has(f.camel) || change.adapted?.includes(f.camel) || f.kind === 'records' || f.kind === 'points') continue;
    expect(o[f.camel], `${name}.${f.key}`).toEqual(e[f.key]);
  }
}

const first = (list: unknown): unknown => (list as unknown[])[0];

describe('engine records reach the interface with every described field', () => {
  it('line results: positions, lines, aspects, parans and zenith points', () => {
    const engine = sample('AstroResult') as Record<string, unknown>;
    const birth = resolvedBirth(birthAt('1990-04-12', '08:45', { latitude: 51.5, longitude: -0.12 }), 2447993.8, 'engine');
    const r = toAstroLinesResult(engine as never, birth, 'engine');
    expectCarried(r, engine, 'AstroResult', { dropped: ['backend'], added: ['resolvedBirth', 'calculationBackend'] });
    expectCarried(first(r.planetaryPositions), first(engine.planetary_positions), 'PlanetaryPositionResult');
    expectCarried(first(r.planetaryLines), first(engine.planetary_lines), 'PlanetaryLineResult');
    expectCarried(first(r.aspectLines), first(engine.aspect_lines), 'AspectLineResult', { added: ['direction'], adapted: ['aspectType'] });
    expectCarried(first(r.paranLines), first(engine.paran_lines), 'ParanLineResult');
    expectCarried(first(r.zenithPoints), first(engine.zenith_points), 'ZenithPointResult');
  });

  it('local space and uncertainty bands', () => {
    const local = sample('LocalSpaceResultData') as Record<string, unknown>;
    const l = toLocalSpaceResult(local as never);
    expectCarried(l, local, 'LocalSpaceResultData', { dropped: ['birthLatitude', 'birthLongitude'], added: ['birthLocation'] });
    expect(l.birthLocation).toEqual({ lat: local.birth_latitude, lng: local.birth_longitude });
    expectCarried(first(l.lines), first(local.lines), 'LocalSpaceLineResult');

    const bands = sample('UncertaintyBandsResult') as Record<string, unknown>;
    const b = toUncertaintyBands(bands as never);
    expectCarried(b, bands, 'UncertaintyBandsResult', { dropped: ['uncertaintyMinutes'], added: ['minutes'] });
    expect(b.minutes).toBe(bands.uncertainty_minutes);
    expectCarried(first(b.bands), first(bands.bands), 'UncertaintyBandResult', { adapted: ['rows', 'rings'] });
  });

  it('fixed stars: their lines, places and catalogue entries', () => {
    const engine = sample('StarLinesResult') as Record<string, unknown>;
    const r = toStarLines(engine as never);
    expectCarried(r, engine, 'StarLinesResult');
    expectCarried(first(r.stars), first(engine.stars), 'StarPositionResult');
    expectCarried(first(r.starLines), first(engine.star_lines), 'PlanetaryLineResult');
    expect(first(r.starLines)).toMatchObject({ points: [[expect.any(Number), expect.any(Number)]] });
    expectCarried(first(r.starParans), first(engine.star_parans), 'ParanLineResult');
    const entry = sample('StarCatalogueEntry') as Record<string, unknown>;
    expectCarried(camelStarCatalogueEntry(entry as never), entry, 'StarCatalogueEntry');
  });

  it('natal and relocation charts', () => {
    const natal = sample('NatalChartResult') as Record<string, unknown>;
    const n = toNatalChart(natal as never);
    expectCarried(n, natal, 'NatalChartResult');
    expectCarried(first(n.planets), first(natal.planets), 'NatalPlanetPosition');
    const moved = sample('RelocationChartResult') as Record<string, unknown>;
    const m = toRelocationChart(moved as never);
    expectCarried(m, moved, 'RelocationChartResult');
    expectCarried(first(m.planets), first(moved.planets), 'RelocationPlanetPosition');
  });

  it('scout city rankings and their top influences', () => {
    const engine = sample('CityRanking') as Record<string, unknown>;
    const info = new Map([[cityId(engine.city_name as string, engine.country as string, engine.latitude as number, engine.longitude as number), { population: 9, admin1: null }]]);
    const r = toCityRanking(engine as never, info);
    expectCarried(r, engine, 'CityRanking', { added: ['population', 'influenceCount', 'minDistanceKm'], adapted: ['benefitScore'] });
    expect(r.population).toBe(9);
    const [planet, angle, distanceKm] = first(engine.top_influences) as [string, string, number];
    expect(r.topInfluences).toEqual([{ planet, angle, distanceKm }]);
  });

  it('every described record is either converted above or not read by the interface', () => {
    const converted = [
      'AstroResult', 'PlanetaryPositionResult', 'PlanetaryLineResult', 'AspectLineResult', 'ParanLineResult', 'ZenithPointResult',
      'LocalSpaceResultData', 'LocalSpaceLineResult', 'UncertaintyBandsResult', 'UncertaintyBandResult', 'BandRow', 'BandRing',
      'NatalChartResult', 'NatalPlanetPosition', 'RelocationChartResult', 'RelocationPlanetPosition', 'CityRanking', 'TopInfluence',
      'StarLinesResult', 'StarPositionResult', 'StarCatalogueEntry',
    ];
    // the local-time line result and the scout records only the engine and its tests read
    const unread = ['AstroResultLocal', 'CityScore', 'GridPoint', 'HotZone', 'GridResult', 'RankedCountry'];
    expect(Object.keys(engineRecordFields).sort()).toEqual([...converted, ...unread].sort());
  });
});
