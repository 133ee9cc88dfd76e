// The 27 lunar mansions in order from 0° sidereal, each 13°20′ wide in four quarters, with their rulers.
import type { PlanetName } from './bodies';

export const MANSION_NAMES = [
  'Ashwini', 'Bharani', 'Krittika', 'Rohini', 'Mrigashira', 'Ardra', 'Punarvasu', 'Pushya', 'Ashlesha',
  'Magha', 'Purva Phalguni', 'Uttara Phalguni', 'Hasta', 'Chitra', 'Swati', 'Vishakha', 'Anuradha', 'Jyeshtha',
  'Mula', 'Purva Ashadha', 'Uttara Ashadha', 'Shravana', 'Dhanishta', 'Shatabhisha', 'Purva Bhadrapada',
  'Uttara Bhadrapada', 'Revati',
] as const;

/** Rulers repeat every nine mansions (the South and North Nodes stand for Ketu and Rahu). */
const RULERS: readonly PlanetName[] = ['SouthNode', 'Venus', 'Sun', 'Moon', 'Mars', 'NorthNode', 'Jupiter', 'Saturn', 'Mercury'];

export interface MansionInfo {
  /** 0 to 26 */
  index: number;
  name: string;
  ruler: PlanetName;
  /** sidereal longitude of its start, degrees */
  start: number;
  /** degrees */
  span: number;
}

/** A mansion's width: 13°20′. */
export const MANSION_SPAN = 40 / 3;
const SPAN = MANSION_SPAN;

/** The mansion at an index 0–26, or undefined. */
export function mansionInfo(index: number): MansionInfo | undefined {
  if (!Number.isInteger(index) || index < 0 || index >= MANSION_NAMES.length) return undefined;
  return { index, name: MANSION_NAMES[index]!, ruler: RULERS[index % 9]!, start: index * SPAN, span: SPAN };
}

/** The mansion of a name (as spelled above), or undefined. */
export function mansionByName(name: string): MansionInfo | undefined {
  const i = (MANSION_NAMES as readonly string[]).indexOf(name);
  return i < 0 ? undefined : mansionInfo(i);
}
