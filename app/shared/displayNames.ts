// The names a person reads for the engine's setting keys and for time zones: "whole_sign" is
// shown as "Whole Sign", "America/New_York" as "Eastern Time (New York)".
import { AYANAMSA_SYSTEMS } from './ayanamsas';

/** "whole_sign" → "Whole Sign": words split at "_" or "-", each capitalised. */
const humanize = (key: string): string =>
  key
    .split(/[_\-\s]+/)
    .filter(Boolean)
    .map((w) => w[0]!.toUpperCase() + w.slice(1))
    .join(' ');

// keyed as the engine compares them: lower case, without separators ("wholesign" = "whole_sign")
const HOUSE_NAMES: Record<string, string> = {
  placidus: 'Placidus',
  koch: 'Koch',
  campanus: 'Campanus',
  regiomontanus: 'Regiomontanus',
  porphyry: 'Porphyry',
  morinus: 'Morinus',
  wholesign: 'Whole Sign',
  equal: 'Equal',
};

export function houseSystemName(key: string): string {
  return HOUSE_NAMES[key.toLowerCase().replace(/[_\-\s]/g, '')] ?? humanize(key);
}

export function zodiacName(type: string): string {
  const t = type.toLowerCase();
  return t === 'sidereal' ? 'Sidereal' : t === 'tropical' ? 'Tropical' : humanize(type);
}

export function ayanamsaName(key: string): string {
  return AYANAMSA_SYSTEMS.find((a) => a.key === key.toLowerCase())?.label ?? humanize(key);
}

/** "Placidus houses · Tropical zodiac"; sidereal with an ayanamsa (its short name): "Whole Sign houses · Sidereal zodiac, Lahiri". */
export function chartSystemsLine(houseSystem: string, zodiacType: string, ayanamsa?: string): string {
  const zodiac = `${zodiacName(zodiacType)} zodiac`;
  const sidereal = zodiacType.toLowerCase() === 'sidereal' && ayanamsa;
  return `${houseSystemName(houseSystem)} houses · ${sidereal ? `${zodiac}, ${ayanamsaName(ayanamsa).replace(/ \(.*\)$/, '')}` : zodiac}`;
}

/** The zone's city: the part after the last "/", "_" as spaces; none for "UTC" or "Etc/GMT+5". */
export function zoneCity(zone: string): string | undefined {
  if (!zone.includes('/') || /^etc\//i.test(zone)) return undefined;
  return zone.slice(zone.lastIndexOf('/') + 1).replace(/_/g, ' ');
}

const zonePart = (zone: string, at: Date, style: 'longGeneric' | 'longOffset', locale: string | undefined): string | undefined => {
  try {
    return new Intl.DateTimeFormat(locale, { timeZone: zone, timeZoneName: style }).formatToParts(at).find((p) => p.type === 'timeZoneName')?.value;
  } catch {
    // an unknown zone, or a runtime without this style
    return undefined;
  }
};

/** "GMT-05:00" → "UTC−05:00" (a true minus sign); "GMT" or "GMT+00:00" → "UTC". */
const utcOffset = (gmt: string): string => (/^GMT([+-]00:00)?$/.test(gmt) ? 'UTC' : gmt.replace(/^GMT/, 'UTC').replace('-', '\u2212'));

export interface ZoneNameOptions {
  /** the place shown beside the zone: its city is not repeated when the place starts with it */
  place?: string | undefined;
  /** the locale of the generic name (the user's by default) */
  locale?: string | undefined;
  /** the moment whose year gives the standard and summer offsets of the fallback */
  at?: Date;
}

/**
 * A zone as a person reads it: "Eastern Time (New York)" where the runtime knows the zone's
 * generic name, else "New York time (UTC−05:00, UTC−04:00 in summer)"; a zone it does not know
 * at all is shown as written, "_" as spaces.
 */
export function zoneName(zone: string, options: ZoneNameOptions = {}): string {
  const city = zoneCity(zone);
  const cityShown = city && !(options.place ?? '').toLowerCase().startsWith(city.toLowerCase()) ? city : undefined;
  const at = options.at ?? new Date();
  const generic = zonePart(zone, at, 'longGeneric', options.locale);
  // a generic name that is only an offset ("GMT+00:00") names nothing
  if (generic && !/^(GMT|UTC)([+\-−]|$)/.test(generic)) return cityShown ? `${generic} (${cityShown})` : generic;

  const year = at.getUTCFullYear();
  const jan = zonePart(zone, new Date(Date.UTC(year, 0, 15)), 'longOffset', 'en-US');
  const jul = zonePart(zone, new Date(Date.UTC(year, 6, 15)), 'longOffset', 'en-US');
  if (!jan || !jul) return zone.replace(/_/g, ' ');
  // daylight saving moves the clock forward: the smaller offset is the standard one
  const minutes = (gmt: string) => {
    const m = /([+-])(\d\d):(\d\d)/.exec(gmt);
    return m ? (m[1] === '-' ? -1 : 1) * (Number(m[2]) * 60 + Number(m[3])) : 0;
  };
  const [standard, summer] = minutes(jan) <= minutes(jul) ? [jan, jul] : [jul, jan];
  const offsets = standard === summer ? utcOffset(standard) : `${utcOffset(standard)}, ${utcOffset(summer)} in summer`;
  return city ? `${city} time (${offsets})` : offsets;
}
