// What a line card says about a clicked line, and the cities along a line or near a paran.
// Pure: the card component renders these records; the city list comes in as a parameter.
import { lineTechniqueName } from '../shared/lineTechniques';
import type { LatLng } from '../engine/records';
import { lineSegments } from '../lines/segments';
import { shownAspect } from '../lines/visibleLines';
import { distanceKm, haversineKm, polylineDistance } from '../shared/sphere';
import type { City } from '../places/cities';
import {
  angleInfo,
  aspectInfo,
  countryName,
  influenceAt,
  localSpaceText,
  LOCAL_SPACE_ORB,
  mansionByName,
  MAX_INFLUENCE_KM,
  planetInfo,
  roundHalfUp,
  type InfluenceLevel,
  type PlanetInfo,
} from './catalogue';

/** The line a card is opened for, as the globe hands it over (every field optional; a drawn
 *  path of the globe fits as it is). A lunar mansion comes as `type` "nakshatra" with its
 *  `mansion` name and `quarter` 1–4. */
export interface SelectedLine {
  type?: string;
  planet?: string;
  lineType?: string;
  aspectType?: string;
  isHarmonious?: boolean;
  isLocalSpace?: boolean;
  direction?: string;
  azimuth?: number;
  planet1?: string;
  planet2?: string;
  angle1?: string;
  angle2?: string;
  latitude?: number;
  /** a paran's crossing longitude, when the two lines cross at a point */
  longitude?: number;
  coords?: readonly LatLng[];
  isTransit?: boolean;
  /** a line through time's technique ("progressed", …) */
  technique?: string;
  /** how an angle line was drawn (the engine's lines_of and horizon) */
  linesOf?: string;
  horizon?: string;
  mansion?: string;
  quarter?: number;
}

export type LineKind = 'paran' | 'localSpace' | 'aspect' | 'mansion' | 'planetary';
/** Compact card beside the globe, or the larger content of a phone's bottom sheet. */
export type CardLayout = 'compact' | 'sheet';

export function lineKind(l: SelectedLine): LineKind {
  if (l.type === 'paran') return 'paran';
  if (l.isLocalSpace === true) return 'localSpace';
  if (l.type === 'aspect') return 'aspect';
  if (l.type === 'nakshatra') return 'mansion';
  return 'planetary';
}

const UNKNOWN_COLOR = '#888';
export const HARMONIOUS_COLOR = '#16A34A';
export const CHALLENGING_COLOR = '#DC2626';

export interface GlyphDisc {
  glyph: string;
  color: string;
}

export interface CardHeader {
  /** the card's heading: "Planetary Line", "Aspect Line", "Paran Line", "Local Space Line", "Lunar Mansion" */
  title: string;
  /** the panel stack's title for the line ("Venus DSC", "Sun / Moon Paran", "Rohini Pada 2") */
  panelTitle: string;
  /** one line under the title (the phone sheet's subtitle) */
  subtitle: string;
  /** one disc, two overlapping discs for a paran */
  discs: GlyphDisc[];
  /** the "Transit" badge */
  isTransit: boolean;
  /** the badge's text: "Transit", or the line's technique ("Progressed", "Solar arc", …) */
  badge: string;
}

export interface PlanetBlock {
  key: string;
  name: string;
  glyph: string;
  color: string;
  keywords: string;
}

export interface TextBlock {
  heading: string;
  text: string;
}

export interface LabelledNote {
  label: string;
  text: string;
}

export interface PlanetaryCard {
  kind: 'planetary' | 'aspect';
  header: CardHeader;
  planet: PlanetBlock | null;
  angle: { name: string; description: string } | null;
  aspect: { name: string; description: string; badge: 'Harmonious' | 'Challenging'; badgeColor: string } | null;
  interpretation: string | null;
  /** the "Cities Along This Line" section: collapsible (expanded at first) on the compact card, a plain list on the sheet */
  cities: { heading: string; collapsible: boolean } | null;
}

export interface ParanPlanetBox extends PlanetBlock {
  /** "On MC" on the compact card, "On Midheaven (MC)" on the sheet */
  onAngle: string;
}

export interface ParanCard {
  kind: 'paran';
  header: CardHeader;
  /** "Latitude 40.7° • Combined Influence" (compact card only) */
  latitudeLine: string | null;
  explanation: TextBlock;
  planets: ParanPlanetBox[];
  combined: string | null;
  /** where the two lines cross, for the nearby cities; null for a paran without longitude */
  crossing: LatLng | null;
}

export interface LocalSpaceCard {
  kind: 'localSpace';
  header: CardHeader;
  explanation: TextBlock;
  /** "Orb of influence: …" (compact card only) */
  orb: string | null;
  heading: string;
  headingColor: string;
  maximumPower: boolean;
  azimuth: string | null;
  sections: TextBlock[];
  outerPlanet: LabelledNote | null;
  /** heading "Notes" on the compact card, none on the sheet */
  notes: { heading: string | null; text: string } | null;
  closing: LabelledNote;
}

export interface MansionCard {
  kind: 'mansion';
  header: CardHeader;
  name: string;
  quarter: number | null;
  /** "13°20′–26°40′ sidereal" */
  span: string | null;
  ruler: PlanetBlock | null;
}

export type LineCard = PlanetaryCard | ParanCard | LocalSpaceCard | MansionCard;

const KIND_TITLES: Record<LineKind, string> = {
  paran: 'Paran Line',
  localSpace: 'Local Space Line',
  aspect: 'Aspect Line',
  planetary: 'Planetary Line',
  mansion: 'Lunar Mansion',
};

const planetBlock = (p: PlanetInfo): PlanetBlock => ({ key: p.key, name: p.name, glyph: p.glyph, color: p.color, keywords: p.keywords });
const disc = (planet: string | undefined): GlyphDisc => {
  const p = planet ? planetInfo(planet) : undefined;
  return { glyph: p?.glyph ?? '', color: p?.color ?? UNKNOWN_COLOR };
};

/** The panel title of a line: planet and angle; both planets for a paran; name and quarter for a mansion;
 *  planet and direction for a local-space line (whose angle is only a drawing style). */
export function linePanelTitle(l: SelectedLine): string {
  switch (lineKind(l)) {
    case 'paran':
      return `${l.planet1 ?? ''} / ${l.planet2 ?? ''} Paran`;
    case 'mansion':
      return `${l.mansion ?? ''}${l.quarter != null ? ` Pada ${l.quarter}` : ''}`;
    case 'localSpace':
      return `${l.planet ?? ''} ${l.direction ?? ''}`.trim();
    default:
      return `${l.planet ?? ''} ${l.lineType ?? ''}`.trim();
  }
}

const firstWord = (s: string) => s.split(' ')[0] ?? s;

function angleClause(planet: string, angle: string): string {
  switch (angle) {
    case 'MC':
      return ` Strong for career and public ${planet === 'Sun' ? 'recognition' : planet === 'Venus' ? 'artistic success' : planet === 'Mars' ? 'competitive edge' : 'influence'}.`;
    case 'ASC':
      return ` Enhances personal ${planet === 'Sun' ? 'vitality' : planet === 'Moon' ? 'emotional expression' : planet === 'Venus' ? 'charm' : 'presence'}.`;
    case 'DSC':
      return ` Attracts ${planet === 'Venus' ? 'romantic' : planet === 'Mars' ? 'passionate' : planet === 'Jupiter' ? 'beneficial' : 'significant'} relationships.`;
    case 'IC':
      return ` Creates sense of ${planet === 'Moon' ? 'emotional' : planet === 'Saturn' ? 'structured' : 'deep'} belonging.`;
    default:
      return '';
  }
}

/** "Venus DSC line: love meets descendant themes. Attracts romantic relationships." — null unless
 *  both the planet and the angle are in the catalogue. */
export function interpretationSentence(planet: string, angle: string): string | null {
  const p = planetInfo(planet);
  const a = angleInfo(angle);
  if (!p || !a) return null;
  const keyword = (p.keywords.split(', ')[0] ?? '').toLowerCase();
  return `${p.key} ${a.key} line: ${keyword} meets ${firstWord(a.name).toLowerCase()} themes.${angleClause(p.key, a.key)}`;
}

const twoKeywords = (p: PlanetInfo) => p.keywords.split(', ').slice(0, 2).join(' and ').toLowerCase();
const oneDecimal = (x: number) => x.toFixed(1);

/** The combined text of a paran; null unless both planets are in the catalogue. */
export function paranInterpretation(planet1: string, planet2: string, latitude: number, layout: CardLayout = 'compact'): string | null {
  const p1 = planetInfo(planet1);
  const p2 = planetInfo(planet2);
  if (!p1 || !p2) return null;
  return layout === 'sheet'
    ? `At this latitude (${oneDecimal(latitude)}°), ${p1.name}'s themes of ${twoKeywords(p1)} combine with ${p2.name}'s ${twoKeywords(p2)}, creating an intensified zone where both energies are angular and potent.`
    : `At this latitude, ${p1.name}'s themes of ${twoKeywords(p1)} combine with ${p2.name}'s ${twoKeywords(p2)}.`;
}

const PARAN_EXPLANATION = 'A paran occurs where two planetary lines cross, creating a latitude band where both planets are simultaneously on angles.';
const ORB_TEXT = `${LOCAL_SPACE_ORB.minMiles}-${LOCAL_SPACE_ORB.maxMiles} miles (${LOCAL_SPACE_ORB.minKm}-${LOCAL_SPACE_ORB.maxKm} km)`;

/** The crossing of a paran: its longitude when given, else a one-point path (a paran marker);
 *  a latitude circle has no crossing. */
function paranCrossing(l: SelectedLine, latitude: number): LatLng | null {
  if (l.longitude != null && Number.isFinite(l.longitude)) return [latitude, l.longitude];
  return l.coords?.length === 1 ? l.coords[0]! : null;
}

function paranCard(l: SelectedLine, layout: CardLayout, header: CardHeader): ParanCard {
  const latitude = l.latitude ?? l.coords?.[0]?.[0] ?? 0;
  const boxes: ParanPlanetBox[] = [];
  for (const [planet, angle] of [[l.planet1, l.angle1], [l.planet2, l.angle2]] as const) {
    const p = planet ? planetInfo(planet) : undefined;
    if (!p) continue;
    const angleText = layout === 'sheet' ? (angle ? angleInfo(angle)?.name ?? angle : '') : angle ?? '';
    boxes.push({ ...planetBlock(p), onAngle: `On ${angleText}` });
  }
  return {
    kind: 'paran',
    header,
    latitudeLine: layout === 'compact' ? `Latitude ${oneDecimal(latitude)}° • Combined Influence` : null,
    explanation: {
      heading: 'What is a Paran?',
      text: layout === 'sheet' ? `${PARAN_EXPLANATION} This creates an intensified, combined influence of both planetary energies.` : PARAN_EXPLANATION,
    },
    planets: boxes,
    combined: paranInterpretation(l.planet1 ?? '', l.planet2 ?? '', latitude, layout),
    crossing: paranCrossing(l, latitude),
  };
}

function localSpaceCard(l: SelectedLine, layout: CardLayout, header: CardHeader): LocalSpaceCard {
  const planet = l.planet ?? '';
  const p = planetInfo(planet);
  const name = p?.name ?? planet;
  const t = localSpaceText(planet, l.direction ?? '');
  const sheet = layout === 'sheet';
  const sections: TextBlock[] = t
    ? [
        { heading: 'Theme', text: t.theme },
        { heading: 'Experience', text: t.experience },
        { heading: 'Positive', text: t.positive },
        { heading: 'Shadow', text: t.shadow },
        { heading: 'Best For', text: t.bestFor },
      ]
    : [];
  return {
    kind: 'localSpace',
    header,
    explanation: sheet
      ? {
          heading: 'What is Local Space?',
          text: `Local Space lines radiate from your birth location based on where each planet was on the horizon. The influence extends ${ORB_TEXT}.`,
        }
      : {
          heading: 'What is Local Space?',
          text: 'Local Space maps planetary energies as compass directions from your birth location. Travel or face this direction to activate these themes.',
        },
    orb: sheet ? null : `Orb of influence: ${ORB_TEXT}`,
    heading: t?.heading ?? `${name} → ${l.direction ?? ''}`,
    headingColor: p?.color ?? UNKNOWN_COLOR,
    maximumPower: t?.maximumPower ?? false,
    azimuth: l.azimuth != null && Number.isFinite(l.azimuth) ? `${Math.round(l.azimuth)}° azimuth` : null,
    sections,
    outerPlanet: t?.isOuterPlanet
      ? sheet
        ? { label: 'Note:', text: ' Outer planet lines can feel intense. Conscious integration recommended.' }
        : { label: 'Outer Planet:', text: 'Effects are transpersonal and may require conscious handling.' }
      : null,
    notes: t ? { heading: sheet ? null : 'Notes', text: t.notes } : null,
    closing: sheet
      ? {
          label: 'Important:',
          text: ` Effects depend on your natal chart. A well-aspected ${name} amplifies positive themes; challenging aspects may bring shadow manifestations.`,
        }
      : { label: 'Note:', text: `How this direction manifests depends on how ${name} is aspected in your natal chart.` },
  };
}

const degreesMinutes = (x: number) => {
  const totalMinutes = Math.round(x * 60);
  return `${Math.floor(totalMinutes / 60)}°${String(totalMinutes % 60).padStart(2, '0')}′`;
};

function mansionCard(l: SelectedLine, header: CardHeader): MansionCard {
  const m = l.mansion ? mansionByName(l.mansion) : undefined;
  const ruler = m ? planetInfo(m.ruler) : undefined;
  const quarter = l.quarter != null && l.quarter >= 1 && l.quarter <= 4 ? l.quarter : null;
  let span: string | null = null;
  if (m) {
    const [from, width] = quarter ? [m.start + ((quarter - 1) * m.span) / 4, m.span / 4] : [m.start, m.span];
    span = `${degreesMinutes(from)}–${degreesMinutes(from + width)} sidereal`;
  }
  return { kind: 'mansion', header, name: m?.name ?? l.mansion ?? '', quarter, span, ruler: ruler ? planetBlock(ruler) : null };
}

function subtitleOf(l: SelectedLine, kind: LineKind): string {
  switch (kind) {
    case 'paran':
      return l.latitude != null ? `Latitude ${oneDecimal(l.latitude)}°` : '';
    case 'localSpace': {
      const t = localSpaceText(l.planet ?? '', l.direction ?? '');
      const az = l.azimuth != null && Number.isFinite(l.azimuth) ? ` • ${Math.round(l.azimuth)}° azimuth` : '';
      return `${t?.compassName ?? l.direction ?? ''}${az}`;
    }
    case 'aspect': {
      const shown = shownAspect(l);
      const aspect = shown ? aspectInfo(shown)?.name ?? shown : '';
      return `${aspect} to ${l.lineType ?? ''}`.trim();
    }
    case 'mansion': {
      const m = l.mansion ? mansionByName(l.mansion) : undefined;
      return m ? `Mansion ${m.index + 1} of 27 • ruled by ${planetInfo(m.ruler)?.name ?? m.ruler}` : '';
    }
    default:
      return l.lineType ? angleInfo(l.lineType)?.name ?? l.lineType : '';
  }
}

/** The card's content for a selected line, in the given layout. */
export function lineCard(l: SelectedLine, layout: CardLayout = 'compact'): LineCard {
  const kind = lineKind(l);
  const header: CardHeader = {
    title: KIND_TITLES[kind],
    panelTitle: linePanelTitle(l),
    subtitle: subtitleOf(l, kind),
    discs: kind === 'paran' ? [disc(l.planet1), disc(l.planet2)] : kind === 'mansion' ? [disc(l.mansion ? mansionByName(l.mansion)?.ruler : undefined)] : [disc(l.planet)],
    isTransit: l.isTransit === true,
    badge: lineTechniqueName(l.technique)?.badge ?? 'Transit',
  };
  if (kind === 'paran') return paranCard(l, layout, header);
  if (kind === 'localSpace') return localSpaceCard(l, layout, header);
  if (kind === 'mansion') return mansionCard(l, header);

  const p = l.planet ? planetInfo(l.planet) : undefined;
  const a = l.lineType ? angleInfo(l.lineType) : undefined;
  const asp = kind === 'aspect' ? aspectInfo(shownAspect(l)) : undefined;
  return {
    kind,
    header,
    planet: p ? planetBlock(p) : null,
    angle: a ? { name: a.name, description: a.description } : null,
    aspect: asp
      ? {
          name: asp.name,
          description: asp.description,
          badge: l.isHarmonious ? 'Harmonious' : 'Challenging',
          badgeColor: l.isHarmonious ? HARMONIOUS_COLOR : CHALLENGING_COLOR,
        }
      : null,
    interpretation: p && a ? interpretationSentence(p.key, a.key) : null,
    cities: l.coords && l.coords.length > 0 ? { heading: 'Cities Along This Line', collapsible: layout === 'compact' } : null,
  };
}

// ---- Cities along a line -------------------------------------------------------------------

/** What the finders read of a city of the shipped list. */
export type ListedCity = Pick<City, 'name' | 'lat' | 'lng' | 'population' | 'countryCode'>;

export interface CityAlongLine {
  city: { name: string; country: string; lat: number; lng: number; population: number };
  /** km from the line, rounded */
  distance: number;
  /** km from the zenith point, rounded; only when a zenith point was given */
  distanceFromZenith?: number;
  /** 0 to 100, rounded */
  influenceScore: number;
  influenceLevel: InfluenceLevel;
}

export interface AlongLineOptions {
  /** the planet's zenith point (MC lines) */
  zenith?: { lat: number; lng: number } | null;
  /** how many cities to return; 15 by default */
  limit?: number;
  /** smallest population considered; 100,000 by default */
  minPopulation?: number;
  /** the line's angle: ASC and DSC curves are not joined across their polar jumps */
  lineType?: string;
}

export const ALONG_LINE_LIMIT = 15;
export const ALONG_LINE_MIN_POPULATION = 100_000;
/** 500 km in degrees of latitude, rounded up: the margin of the bounding box around a line. */
const MARGIN_DEG = 4.5;

/** Prepared distance functions by line points (a result's lines are kept as they are, so a
 *  second analysis or card of the same line reuses the first one's preparation). */
const prepared = new WeakMap<readonly LatLng[], Map<string, (p: LatLng) => number>>();

/** Distance in km from a point to the nearest of a line's drawn pieces; Infinity beyond maxKm. */
export function lineDistance(points: readonly LatLng[], lineType = 'MC', maxKm = Infinity): (p: LatLng) => number {
  const key = `${lineType}|${maxKm}`;
  let byKey = prepared.get(points);
  const known = byKey?.get(key);
  if (known) return known;
  const pieces = lineSegments(lineType, points).map((piece) => polylineDistance(piece, maxKm));
  const distance = (p: LatLng) => {
    let best = Infinity;
    for (const d of pieces) best = Math.min(best, d(p));
    return best;
  };
  if (!byKey) prepared.set(points, (byKey = new Map()));
  byKey.set(key, distance);
  return distance;
}

/** A cheap test that rules out cities that cannot be within 500 km of the points. The longitude
 *  margin widens with latitude (a degree of longitude shrinks towards the poles) and is dropped
 *  for a line that crosses ±180° or nearly circles the globe. */
function nearBox(points: readonly LatLng[]): (lat: number, lng: number) => boolean {
  let south = Infinity, north = -Infinity, west = Infinity, east = -Infinity;
  let crossesSeam = false;
  points.forEach(([lat, lng], i) => {
    south = Math.min(south, lat);
    north = Math.max(north, lat);
    west = Math.min(west, lng);
    east = Math.max(east, lng);
    if (i > 0 && Math.abs(lng - points[i - 1]![1]) > 180) crossesSeam = true;
  });
  south -= MARGIN_DEG;
  north += MARGIN_DEG;
  const maxAbsLat = Math.max(Math.abs(south), Math.abs(north));
  const lngMargin = maxAbsLat >= 89 ? 360 : MARGIN_DEG / Math.cos((maxAbsLat * Math.PI) / 180);
  const checkLng = !crossesSeam && east - west + 2 * lngMargin < 360;
  return (lat, lng) => lat >= south && lat <= north && (!checkLng || (lng >= west - lngMargin && lng <= east + lngMargin));
}

/**
 * The cities along a line, best first: each city's distance to the line's segments (not only to
 * its sampled points), its zenith distance when a zenith point is given, score and level;
 * cities beyond 500 km are left out. Ties of the rounded score go to the larger population.
 */
export function citiesAlongLine(points: readonly LatLng[], cities: readonly ListedCity[], o: AlongLineOptions = {}): CityAlongLine[] {
  if (points.length < 2) return [];
  const limit = o.limit ?? ALONG_LINE_LIMIT;
  const minPopulation = o.minPopulation ?? ALONG_LINE_MIN_POPULATION;
  const distance = lineDistance(points, o.lineType, MAX_INFLUENCE_KM);
  const near = nearBox(points);
  const zenith = o.zenith ?? null;
  const found: (CityAlongLine & { population: number })[] = [];
  for (const c of cities) {
    if (!(c.population >= minPopulation) || !near(c.lat, c.lng)) continue;
    const d = distance([c.lat, c.lng]);
    if (!(d <= MAX_INFLUENCE_KM)) continue;
    const dz = zenith ? haversineKm(c.lat, c.lng, zenith.lat, zenith.lng) : null;
    const inf = influenceAt(d, dz)!;
    found.push({
      city: { name: c.name, country: countryName(c.countryCode), lat: c.lat, lng: c.lng, population: c.population },
      distance: roundHalfUp(d),
      ...(dz != null ? { distanceFromZenith: roundHalfUp(dz) } : {}),
      influenceScore: roundHalfUp(inf.score),
      influenceLevel: inf.level,
      population: c.population,
    });
  }
  found.sort((a, b) => b.influenceScore - a.influenceScore || b.population - a.population);
  return found.slice(0, limit).map(({ population: _population, ...rest }) => rest);
}

/** City-list groups of a line card, in display order; empty groups are left out. */
export const CITY_GROUPS: readonly { level: InfluenceLevel; heading: string }[] = [
  { level: 'zenith', heading: 'Zenith Point (Planet Overhead)' },
  { level: 'gold', heading: 'Power Zone (200km)' },
  { level: 'strong', heading: 'Strong Influence' },
  { level: 'moderate', heading: 'Other Nearby Cities' },
];

export function groupCities(list: readonly CityAlongLine[]): { level: InfluenceLevel; heading: string; cities: CityAlongLine[] }[] {
  return CITY_GROUPS.map((g) => ({ ...g, cities: list.filter((c) => c.influenceLevel === g.level) })).filter((g) => g.cities.length > 0);
}

/** "<distance>km from line", or "<distance>km from zenith" in the zenith group. */
export const cityDistanceText = (c: CityAlongLine): string =>
  c.influenceLevel === 'zenith' && c.distanceFromZenith != null ? `${c.distanceFromZenith}km from zenith` : `${c.distance}km from line`;

// ---- Cities near a paran's crossing -----------------------------------------------------------

export interface NearbyCity {
  city: { name: string; country: string; lat: number; lng: number };
  /** km from the crossing, rounded */
  distance: number;
}

export const NEARBY_LIMIT = 3;
/** The area the nearby-cities lookup covers around a crossing (a square of ±1.5° probes, about 250 km across its diagonal). */
export const NEARBY_RADIUS_KM = 250;

/** The nearest cities of the shipped list to a paran's crossing, nearest first; one row per name
 *  and country; none farther than 250 km (a crossing at sea lists nothing). */
export function nearbyCities(point: LatLng, cities: readonly ListedCity[], limit = NEARBY_LIMIT): NearbyCity[] {
  const candidates: NearbyCity[] = [];
  for (const c of cities) {
    const d = distanceKm(point, [c.lat, c.lng]);
    if (d <= NEARBY_RADIUS_KM) candidates.push({ city: { name: c.name, country: countryName(c.countryCode), lat: c.lat, lng: c.lng }, distance: d });
  }
  candidates.sort((a, b) => a.distance - b.distance);
  const seen = new Set<string>();
  const out: NearbyCity[] = [];
  for (const c of candidates) {
    const key = `${c.city.name}-${c.city.country}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push({ ...c, distance: Math.round(c.distance) });
    if (out.length >= limit) break;
  }
  return out;
}
