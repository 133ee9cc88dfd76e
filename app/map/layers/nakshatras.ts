// The lunar-mansion overlay: 27 mansions of 13°20′ from 0° sidereal, placed on the meridians
// where each sidereal longitude culminates at the chart's moment.
import type { LatLng } from '../../engine/records';
import { planetColor } from '../../shared/bodies';
import { wrapLng } from '../../shared/sphere';
import { ayanamsaDegrees } from '../../shared/ayanamsas';
import { MANSION_SPAN, mansionInfo } from '../../shared/mansions';

export { MANSION_SPAN } from '../../shared/mansions';
const QUARTER = MANSION_SPAN / 4;

/** The ayanamsa of the chart settings' list (the engine's systems). */
export function ayanamsa(julianDate: number, system = 'lahiri'): number {
  return ayanamsaDegrees(julianDate, system);
}

/** Mean obliquity of the ecliptic (IAU 1980), degrees. */
function obliquity(julianDate: number): number {
  const T = (julianDate - 2451545.0) / 36525;
  return 23.439291111 - (46.815 * T + 0.00059 * T * T - 0.001813 * T * T * T) / 3600;
}

/** Longitude of the meridian on which sidereal longitude λ (on the ecliptic) culminates. */
export function meridianOf(siderealLongitude: number, julianDate: number, gmstRad: number, system = 'lahiri'): number {
  const λ = ((siderealLongitude + ayanamsa(julianDate, system)) * Math.PI) / 180;
  const ε = (obliquity(julianDate) * Math.PI) / 180;
  const ra = Math.atan2(Math.sin(λ) * Math.cos(ε), Math.cos(λ));
  return wrapLng(((ra - gmstRad) * 180) / Math.PI);
}

export interface NakshatraLine {
  coords: LatLng[];
  /** the mansion and the quarter (1–4) that begins at this boundary */
  mansion: string;
  quarter: number;
  color: string;
  width: number;
  opacity: number;
  dash: [number, number] | null;
}
export interface NakshatraBand {
  /** ring of [lng, lat] as polygon layers take them */
  ring: [number, number][];
  color: string;
  opacity: number;
}

const meridianLine = (lng: number): LatLng[] => Array.from({ length: 18 }, (_, i): LatLng => [-85 + 10 * i, lng]);

/** A band between two meridians going east from west; split in two where it crosses ±180°.
 *  Rings run clockwise (west edge north, east edge south): on the sphere the other winding
 *  encloses the complement, nearly the whole globe, which the renderer then triangulates
 *  point by point for minutes. */
function bandRings(west: number, east: number): [number, number][][] {
  const rect = (a: number, b: number): [number, number][] => [[a, -85], [a, 85], [b, 85], [b, -85], [a, -85]];
  return east >= west ? [rect(west, east)] : [rect(west, 180), rect(-180, east)];
}

export function nakshatraOverlay(julianDate: number, gmstRad: number, system = 'lahiri'): { lines: NakshatraLine[]; bands: NakshatraBand[] } {
  const lines: NakshatraLine[] = [];
  const bands: NakshatraBand[] = [];
  for (let m = 0; m < 27; m++) {
    const info = mansionInfo(m)!;
    const color = planetColor(info.ruler);
    const start = m * MANSION_SPAN;
    const at = (q: number) => meridianOf(start + q * QUARTER, julianDate, gmstRad, system);
    lines.push({ coords: meridianLine(at(0)), mansion: info.name, quarter: 1, color, width: 1.5, opacity: 0.55, dash: null });
    for (let q = 1; q < 4; q++) lines.push({ coords: meridianLine(at(q)), mansion: info.name, quarter: q + 1, color, width: 0.7, opacity: 0.3, dash: [4, 4] });
    for (let q = 0; q < 4; q++) {
      for (const ring of bandRings(at(q), at(q + 1))) bands.push({ ring, color, opacity: 0.06 });
    }
  }
  return { lines, bands };
}
