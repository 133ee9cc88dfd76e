// Coordinates typed into a place field: "40.71, -74.01", "40.71 -74.01", "40°42′N 74°00′W",
// "40°42'51\"N 74°0'21\"W", "40.7128N 74.0060W". Latitude first unless the hemisphere letters
// say otherwise; out-of-range values (or minutes and seconds of 60 or more) are no place.

export interface TypedPoint {
  lat: number;
  lng: number;
}

const NUM = String.raw`(\d+(?:\.\d+)?)`;
// One angle: a signed number, optional minutes and seconds, an optional hemisphere letter.
const ANGLE = String.raw`([+\-−])?\s*${NUM}\s*(?:[°º˚]\s*)?(?:${NUM}\s*['′’]\s*)?(?:${NUM}\s*(?:"|″|”|''|′′)\s*)?([NSEWnsew])?`;
const PAIR = new RegExp(String.raw`^\s*${ANGLE}\s*(?:[,;/]\s*|\s+)${ANGLE}\s*$`);

interface Angle {
  value: number;
  axis: 'lat' | 'lng' | null;
}

function angle(sign: string | undefined, deg: string, min: string | undefined, sec: string | undefined, hemi: string | undefined): Angle | null {
  const m = min === undefined ? 0 : Number(min);
  const s = sec === undefined ? 0 : Number(sec);
  if (m >= 60 || s >= 60) return null;
  // A sign and a hemisphere letter together say the same thing twice, possibly at odds.
  if (sign && hemi) return null;
  let value = Number(deg) + m / 60 + s / 3600;
  const h = hemi?.toUpperCase();
  if (sign === '-' || sign === '−' || h === 'S' || h === 'W') value = -value;
  return { value, axis: h === 'N' || h === 'S' ? 'lat' : h === 'E' || h === 'W' ? 'lng' : null };
}

export function parseCoordinates(text: string): TypedPoint | null {
  const m = PAIR.exec(text);
  if (!m) return null;
  const a = angle(m[1], m[2]!, m[3], m[4], m[5]);
  const b = angle(m[6], m[7]!, m[8], m[9], m[10]);
  if (!a || !b) return null;
  let lat: Angle, lng: Angle;
  if (a.axis === 'lng' || b.axis === 'lat') [lat, lng] = [b, a];
  else [lat, lng] = [a, b];
  if (lat.axis === 'lng' || lng.axis === 'lat') return null;
  if (!(Math.abs(lat.value) <= 90 && Math.abs(lng.value) <= 180)) return null;
  return { lat: lat.value + 0, lng: lng.value + 0 };
}

/** How a point reads in a place field (as the map picker writes it). */
export function pointText(p: TypedPoint): string {
  return `${p.lat.toFixed(4)}, ${p.lng.toFixed(4)}`;
}
