// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { toAstroLinesResult, type EngineLineResult } from '../../engine/convert';
import type { LatLng } from '../../engine/records';
import type { VisibleLines } from '../../lines/visibleLines';
import type { CategoryLocation, ScoutResults } from '../../scout/types';
import { csvField, linesGeoJson, SCOUT_CSV_HEADER, scoutCsv, splitPath } from './exports';

const CLI = process.env.LINEATLAS_CLI ?? new URL('../../../build/bin/lineatlas', import.meta.url).pathname;
const haveCli = existsSync(CLI);
if (!haveCli) console.warn(`${CLI} is not built: the comparisons with the command line are skipped`);
const cli = (...args: string[]) => execFileSync(CLI, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
const CHART = ['--date', '1990-07-15', '--time', '14:30', '--lat', '51.5', '--lng', '-0.12', '--utc'];

describe('lines as GeoJSON', () => {
  it.skipIf(!haveCli).each([
    { options: [] as string[] },
    { options: ['--lines-of', 'zodiacal', '--moon-parallax', 'off', '--refraction', 'on'] },
  ])('writes the same features as the command line for all of a chart’s lines (options: $options)', ({ options }) => {
    const engine = JSON.parse(cli('lines', ...CHART, ...options, '--format', 'json')) as EngineLineResult;
    const result = toAstroLinesResult(engine, { date: '1990-07-15', time: '14:30', latitude: 51.5, longitude: -0.12 } as never, 'engine');
    const visible: VisibleLines = {
      planetary: result.planetaryLines,
      aspects: result.aspectLines,
      parans: result.paranLines,
      zenith: result.zenithPoints,
      localSpace: [],
      partner: [],
    };
    const ours = linesGeoJson(visible, result.planetaryLines);
    const theirs = JSON.parse(cli('lines', ...CHART, ...options, '--format', 'geojson')) as typeof ours;
    expect(ours.features.length).toBe(theirs.features.length);
    expect(new Set(ours.features.map((f) => f.properties.kind))).toEqual(new Set(['planetary', 'aspect', 'paran', 'zenith']));
    // JSON round trip: the file as a user's tool reads it
    expect(JSON.parse(JSON.stringify(ours))).toEqual(theirs);
    // every angle line names how it was drawn
    const moonAsc = ours.features.find((f) => f.properties.planet === 'Moon' && f.properties.angle === 'ASC')!.properties;
    expect([moonAsc.lines_of, moonAsc.horizon]).toEqual(options.length ? ['zodiacal', 'apparent'] : ['mundo', 'topocentric']);
  }, 60_000);

  it('splits a path at ±180° on both edges and a horizon curve at its jumps', () => {
    const seam: LatLng[] = [
      [10, 170],
      [20, -170],
      [30, -160],
    ];
    expect(splitPath(seam, false)).toEqual([
      [
        [10, 170],
        [15, 180],
      ],
      [
        [15, -180],
        [20, -170],
        [30, -160],
      ],
    ]);
    const jump: LatLng[] = [
      [0, 0],
      [1, 1],
      [80, 2],
      [81, 3],
      [NaN, 4],
      [82, 4],
    ];
    expect(splitPath(jump, true)).toEqual([
      [
        [0, 0],
        [1, 1],
      ],
      [
        [80, 2],
        [81, 3],
        [82, 4],
      ],
    ]);
    // a lone point left after a break is no piece
    expect(splitPath([[0, 0], [70, 0]], true)).toEqual([]);
  });

  it('exports only what is visible: a hidden kind has no features, and local-space lines come last', () => {
    const fc = linesGeoJson(
      {
        planetary: [],
        aspects: [],
        parans: [{ planet1: 'Sun', angle1: 'MC', planet2: 'Moon', angle2: 'ASC', latitude: 12.5, isLatitudeCircle: true }],
        zenith: [],
        localSpace: [{ planet: 'Mars', azimuth: 45, altitude: -3, direction: 'NE', color: '#C0392B', points: [[0, 0], [1, 1]] }],
        partner: [],
      },
      [{ planet: 'Sun', lineType: 'MC', points: [], color: '#E8871E' }],
    );
    expect(fc.features.map((f) => f.properties)).toEqual([
      { kind: 'paran', planet: 'Sun', angle: 'MC', planet2: 'Moon', angle2: 'ASC', aspect: null, latitude: 12.5, longitude: null, color: '#E8871E' },
      { kind: 'localspace', planet: 'Mars', azimuth: 45, altitude: -3, direction: 'NE', color: '#C0392B' },
    ]);
    expect(fc.features[0]!.geometry).toMatchObject({ type: 'LineString' });
    expect((fc.features[0]!.geometry.coordinates as unknown[]).length).toBe(73);
  });
});

const location = (name: string, nature: 'beneficial' | 'challenging', score: number, o: Partial<CategoryLocation> = {}): CategoryLocation => ({
  city: { name, country: 'US', lat: 40.5, lng: -74.25, population: 123456, admin1: 'New York' },
  category: 'career',
  nature,
  overallScore: score,
  benefitScore: score,
  intensityScore: 48,
  volatilityScore: 8,
  mixedFlag: false,
  influences: [
    { planet: 'Venus', lineType: 'ASC', rating: 4, isAspect: false, title: 'Venus ASC', description: '8 km away' },
    { planet: 'Sun', lineType: 'MC', rating: 4, isAspect: false, title: 'Sun MC', description: '120 km away' },
  ],
  distance: 8,
  ...o,
});

describe('scout rankings as CSV', () => {
  it('has the command line’s columns', () => {
    const header = haveCli
      ? cli('scout', ...CHART, '--category', 'career', '--limit', '1', '--min-population', '5000000', '--format', 'csv').split('\n')[0]
      : SCOUT_CSV_HEADER;
    expect(SCOUT_CSV_HEADER).toBe(header);
  }, 60_000);

  it('ranks each category, beneficial best first then challenging worst first, and quotes what needs it', () => {
    const results: ScoutResults = {
      overall: null,
      linesKey: 'k',
      categories: {
        love: {
          category: 'love',
          totalBeneficial: 1,
          totalChallenging: 0,
          countries: [{ country: 'US', beneficialCount: 1, challengingCount: 0, locations: [location('Paris', 'beneficial', 60, { category: 'love', mixedFlag: true })] }],
        },
        career: {
          category: 'career',
          totalBeneficial: 2,
          totalChallenging: 2,
          countries: [
            { country: 'US', beneficialCount: 1, challengingCount: 1, locations: [location('Austin', 'beneficial', 70), location('Reno', 'challenging', 30)] },
            {
              country: 'FR',
              beneficialCount: 1,
              challengingCount: 1,
              locations: [location('Saint-Étienne, "Loire"', 'beneficial', 80, { city: { name: 'Saint-Étienne, "Loire"', country: 'FR', lat: 45.4, lng: 4.4, population: 0, admin1: null } }), location('Lens', 'challenging', 10)],
            },
          ],
        },
      },
    };
    const lines = scoutCsv(results)!.split('\n');
    expect(lines[0]).toBe(SCOUT_CSV_HEADER);
    expect(lines.slice(1).map((l) => l.split(',').slice(0, 3).join(','))).toEqual([
      'career,1,"Saint-Étienne',
      'career,2,Austin',
      'career,3,Lens',
      'career,4,Reno',
      'love,1,Paris',
      '',
    ]);
    expect(lines[1]).toBe('career,1,"Saint-Étienne, ""Loire""",FR,,45.4,4.4,,80,48,8,false,beneficial,Venus/ASC/8 Sun/MC/120');
    expect(lines[5]).toBe('love,1,Paris,US,New York,40.5,-74.25,123456,60,48,8,true,beneficial,Venus/ASC/8 Sun/MC/120');
    expect(scoutCsv({ overall: null, categories: {}, linesKey: null })).toBeNull();
    expect(csvField('a\nb')).toBe('"a\nb"');
    // a spreadsheet reads these as text, not formulas; coordinates stay numbers
    expect(['=HYPERLINK("http://x")', '@SUM(A1)', '-1+2'].map(csvField)).toEqual([`"'=HYPERLINK(""http://x"")"`, "'@SUM(A1)", "'-1+2"]);
  });
});
