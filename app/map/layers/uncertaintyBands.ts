// Birth-time uncertainty bands on the globe: each angular line's band (computed by the engine)
// as polygons in the line's colour at low opacity, and the band's half-width at a place for
// the line card.
import type { UncertaintyBand, UncertaintyBands } from '../../engine/records';
import type { NakshatraBand } from './nakshatras';

export const BAND_OPACITY = 0.16;
/** Kilometres per degree of a great circle (mean Earth radius 6371 km). */
const KM_PER_DEGREE = (6371 * Math.PI) / 180;

export interface BandFilter {
  /** whether the band's line is drawn (its planet and line type switched on) */
  shows(planet: string, lineType: string): boolean;
}

/** The polygons of the bands whose lines are shown; none when the layer is off. */
export function bandPolygons(bands: UncertaintyBands | null | undefined, on: boolean, filter: BandFilter): NakshatraBand[] {
  if (!on || !bands) return [];
  const out: NakshatraBand[] = [];
  for (const b of bands.bands) {
    if (!filter.shows(b.planet, b.lineType)) continue;
    for (const ring of b.rings) if (ring.length >= 4) out.push({ ring, color: b.color, opacity: BAND_OPACITY });
  }
  return out;
}

/** Half the band's width along the parallel at `lat`, in km; null outside its rows. */
export function bandHalfWidthKm(band: Pick<UncertaintyBand, 'rows'>, lat: number): number | null {
  const rows = band.rows;
  if (!Number.isFinite(lat)) return null;
  for (let i = 0; i + 1 < rows.length; i++) {
    const [la, wa, ea] = rows[i]!;
    const [lb, wb, eb] = rows[i + 1]!;
    if (lat < la || lat > lb) continue;
    const t = lb > la ? (lat - la) / (lb - la) : 0;
    const width = ea + t * (eb - ea) - (wa + t * (wb - wa));
    return (Math.min(width, 360) / 2) * KM_PER_DEGREE * Math.cos((lat * Math.PI) / 180);
  }
  return null;
}

/** "±120 km here": the band of a clicked natal angular line at the clicked latitude. */
export function bandWidthText(
  bands: UncertaintyBands | null | undefined,
  line: { type?: string | undefined; planet?: string | undefined; lineType?: string | undefined; isTransit?: boolean | undefined },
  at: { lat: number } | null | undefined,
): string | null {
  if (!bands || !at || line.isTransit || (line.type !== undefined && line.type !== 'planetary')) return null;
  const band = bands.bands.find((b) => b.planet === line.planet && b.lineType === line.lineType);
  if (!band) return null;
  const km = bandHalfWidthKm(band, at.lat);
  return km === null ? null : `±${Math.round(km)} km here`;
}
