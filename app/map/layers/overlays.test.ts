import { geoArea } from 'd3-geo';
import { describe, expect, it } from 'vitest';
import { paranMarkerPoints, zenithRings } from './overlays';
import { ayanamsa, meridianOf, nakshatraOverlay } from './nakshatras';
import { paran } from '../../lines/testLines';
import { planetColor } from '../../shared/bodies';

describe('point overlays', () => {
  it('parans at 40.04° and 40.01° with the same longitude share one marker; parans without longitude have none', () => {
    const ps = [paran('Sun', 'MC', 'Moon', 'ASC', 40.04, 12), paran('Mars', 'IC', 'Venus', 'DSC', 40.01, 12), paran('Sun', 'MC', 'Mars', 'ASC', 40.1, 12), paran('Sun', 'MC', 'Mars', 'ASC', 10)];
    expect(paranMarkerPoints(ps).map((p) => p.latitude)).toEqual([40.04, 40.1]);
  });

  it('zenith rings: 200 km mean radius in 100-unit globe radii, 15 % width, white when unknown', () => {
    const rings = zenithRings(
      [
        { planet: 'Sun', latitude: 23, longitude: 10, declination: 23, maxAltitude: 90 },
        { planet: 'Vulcan', latitude: 1, longitude: 2, declination: 1, maxAltitude: 90 },
      ],
      (p) => (p === 'Sun' ? planetColor(p) : undefined),
    );
    const r = (100 * 200) / 6371;
    expect(rings[0]).toMatchObject({ color: '#E8871E', opacity: 0.85, altitude: 0.001, segments: 64 });
    expect((rings[0]!.innerRadius + rings[0]!.outerRadius) / 2).toBeCloseTo(r, 12);
    expect(rings[0]!.outerRadius - rings[0]!.innerRadius).toBeCloseTo(0.15 * r, 12);
    expect(rings[1]!.color).toBe('#ffffff');
  });
});

describe('lunar mansions', () => {
  it('places 0° sidereal where its right ascension culminates; bands crossing ±180° are split', () => {
    // J2000, GMST 0: Lahiri 23.85309° (the engine's value), so 0° sidereal is at tropical 23.85309°: RA = atan2(sin λ cos ε, cos λ).
    const λ = (23.85309 * Math.PI) / 180;
    const ε = (23.439291111 * Math.PI) / 180;
    const ra = (Math.atan2(Math.sin(λ) * Math.cos(ε), Math.cos(λ)) * 180) / Math.PI;
    expect(meridianOf(0, 2451545.0, 0)).toBeCloseTo(ra, 9);
    expect(meridianOf(0, 2451545.0, 0, 'raman')).toBeLessThan(meridianOf(0, 2451545.0, 0));
    // Fagan-Bradley at its J2000 value, 0.887° ahead of Lahiri; an unknown name is Lahiri.
    expect(ayanamsa(2451545.0, 'fagan_bradley') - ayanamsa(2451545.0, 'lahiri')).toBeCloseTo(0.88691, 5);
    expect(ayanamsa(2451545.0, 'nonsense')).toBe(ayanamsa(2451545.0, 'lahiri'));
    const { lines, bands } = nakshatraOverlay(2451545.0, 0);
    expect(lines).toHaveLength(27 * 4);
    expect(bands.length).toBe(27 * 4 + 1);
    for (const b of bands) expect(b.ring[2]![0]).toBeGreaterThanOrEqual(b.ring[0]![0]);
  });

  it('each band encloses its own strip of the sphere, not the complement (which the globe triangulates for minutes)', () => {
    const { bands } = nakshatraOverlay(2460000.25, 2.2);
    const areas = bands.map((b) => geoArea({ type: 'Polygon', coordinates: [b.ring] }) / (4 * Math.PI));
    // A quarter is 3°20′ of sidereal longitude, about 1 % of the sphere; a split band less.
    for (const a of areas) expect(a).toBeLessThan(0.02);
    // Together they tile the globe between ±85° once.
    expect(areas.reduce((x, y) => x + y, 0)).toBeCloseTo(Math.sin((85 * Math.PI) / 180), 2);
  });
});
