// English names of country codes: the names the cards and the report spell out, then the
// platform's region names, else the code as it stands.

const COUNTRY_NAMES: Record<string, string> = {
  US: 'United States', CN: 'China', IN: 'India', BR: 'Brazil', RU: 'Russia', JP: 'Japan', MX: 'Mexico',
  DE: 'Germany', FR: 'France', GB: 'United Kingdom', IT: 'Italy', ES: 'Spain', CA: 'Canada', AU: 'Australia',
  KR: 'South Korea', ID: 'Indonesia', TR: 'Turkey', SA: 'Saudi Arabia', AR: 'Argentina', ZA: 'South Africa',
  PK: 'Pakistan', NG: 'Nigeria', EG: 'Egypt', BD: 'Bangladesh', VN: 'Vietnam', PH: 'Philippines', TH: 'Thailand',
  MY: 'Malaysia', IR: 'Iran', CO: 'Colombia', PL: 'Poland', UA: 'Ukraine', NL: 'Netherlands', BE: 'Belgium',
  SE: 'Sweden', AT: 'Austria', CH: 'Switzerland', GR: 'Greece', PT: 'Portugal', CZ: 'Czech Republic',
  RO: 'Romania', HU: 'Hungary', IL: 'Israel', AE: 'United Arab Emirates', SG: 'Singapore', NZ: 'New Zealand',
  IE: 'Ireland', DK: 'Denmark', FI: 'Finland', NO: 'Norway', CL: 'Chile', PE: 'Peru', VE: 'Venezuela',
  EC: 'Ecuador', TW: 'Taiwan', HK: 'Hong Kong', KE: 'Kenya', ET: 'Ethiopia', TZ: 'Tanzania', MA: 'Morocco',
  DZ: 'Algeria', SD: 'Sudan', IQ: 'Iraq', AF: 'Afghanistan', MM: 'Myanmar', KZ: 'Kazakhstan', UZ: 'Uzbekistan',
  NP: 'Nepal', LK: 'Sri Lanka',
};

export const COUNTRY_CODES_WITH_NAMES: readonly string[] = Object.keys(COUNTRY_NAMES);

let regionNames: Intl.DisplayNames | null | undefined;

/** The English name of a two-letter country code, or the code itself when none is known. */
export function countryName(code: string): string {
  if (Object.hasOwn(COUNTRY_NAMES, code)) return COUNTRY_NAMES[code]!;
  try {
    regionNames ??= typeof Intl.DisplayNames === 'function' ? new Intl.DisplayNames(['en'], { type: 'region' }) : null;
    const name = regionNames?.of(code.toUpperCase());
    return name && name !== 'Unknown Region' ? name : code;
  } catch {
    return code;
  }
}
