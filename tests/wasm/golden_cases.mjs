// The calls of the golden dump, by family: ["operation", args...]. Instants are spread over
// 1850–2150 without a regular pattern (a fixed low-discrepancy sequence), so the dump is the
// same on every run.

const JD_1850 = 2396758.5; // 1850-01-01 0h
const JD_2150 = 2506331.5; // 2150-01-01 0h
const GOLDEN = 0.6180339887498949;

// n instants over 1850–2150, each in its own slice of the span, at an irregular time of day.
export function instants(n) {
  const out = [];
  for (let k = 0; k < n; k++) {
    const frac = (k * GOLDEN) % 1;
    out.push(JD_1850 + ((k + frac) * (JD_2150 - JD_1850)) / n);
  }
  return out;
}

const places = [
  [51.5074, -0.1278], // London
  [-33.8688, 151.2093], // Sydney
  [40.7128, -74.006], // New York
  [64.1466, -21.9426], // Reykjavík
  [-54.8019, -68.303], // Ushuaia
  [0.0, 0.0],
  [35.6762, 139.6503], // Tokyo
  [19.4326, -99.1332], // Mexico City
];

const families = [
  {
    name: 'time',
    cases() {
      const c = [];
      for (let y = 1850; y <= 2150; y += 7)
        for (const [m, d, h, mi, s] of [[1, 1, 0, 0, 0], [3, 1, 12, 30, 15], [7, 31, 23, 59, 59], [12, 31, 6, 1, 2]])
          c.push(['to_julian_date', y, m, d, h, mi, s]);
      c.push(['to_julian_date', 2000, 1, 1, 12, 0, 0], ['to_julian_date', 1582, 10, 4, 0, 0, 0], ['to_julian_date', -4712, 1, 1, 12, 0, 0]);
      for (let y = 1848; y <= 2152; y += 3) for (const m of [1, 6, 12]) c.push(['calculate_delta_t', y, m]);
      c.push(['calculate_delta_t', 2029, 12], ['calculate_delta_t', 2030, 1]);
      for (const jd of instants(150)) {
        c.push(['jd_to_calendar', jd], ['utc_to_ut1', jd], ['ut_to_tt', jd, 2000, 6]);
      }
      return c;
    },
  },
  {
    name: 'sidereal time and nutation',
    cases() {
      const c = [];
      instants(200).forEach((jd, k) => {
        c.push(['calculate_gmst', jd], ['calculate_nutation', jd], ['calculate_obliquity', jd]);
        c.push(['calculate_lst', (k * 0.0314159) % (2 * Math.PI), -180 + ((k * 37.77) % 360)]);
      });
      c.push(['calculate_lst', 6.0, 180], ['calculate_lst', 6.0, -180], ['calculate_lst', 0.1, -90]);
      return c;
    },
  },
  {
    name: 'positions',
    cases() {
      const c = [['chiron_telemetry_reset']];
      for (const jd of instants(120)) for (let body = 0; body < 13; body++) c.push(['calculate_planetary_position', body, jd]);
      // Outside the kernels (analytic theories), and a body given by name.
      for (const jd of [2268923.5, 2305447.5, 2524593.5, 2597641.5])
        for (let body = 0; body < 13; body++) c.push(['calculate_planetary_position', body, jd]);
      c.push(['calculate_planetary_position', 'Chiron', 2458225.85], ['chiron_telemetry_json']);
      return c;
    },
  },
  {
    name: 'ephemeris',
    cases() {
      return [['is_spk_loaded'], ['init_spk_bytes', [], []], ['is_spk_loaded']];
    },
  },
  {
    name: 'time zones',
    cases() {
      const c = [];
      for (const [lat, lng] of places) {
        c.push(['get_timezone_from_coords', lat, lng]);
        c.push(['get_timezone_offset_hours', lat, lng, 1985, 7, 14, 9, 30, 0]);
        c.push(['get_timezone_offset_hours', lat, lng, 1900, 1, 1, 0, 0, 0]);
        c.push(['wallclock_to_julian_date_utc_from_coords', lat, lng, 1990, 3, 25, 2, 30, 0]);
        c.push(['local_to_utc_julian_date', lat, lng, 2021, 10, 31, 1, 30, 0]);
      }
      c.push(['wallclock_to_julian_date_utc_with_tzid', 'Europe/Berlin', 1975, 6, 1, 12, 0, 0, 13.4]);
      c.push(['wallclock_to_julian_date_utc_with_tzid', 'Not/AZone', 1975, 6, 1, 12, 0, 0, 13.4]);
      c.push(['local_wallclock_to_julian_date_utc', 48.85, 2.35, 1960, 2, 29, 23, 59, 59, 'Europe/Paris']);
      c.push(['local_wallclock_to_julian_date_utc', 48.85, 2.35, 1960, 2, 29, 23, 59, 59, '']);
      return c;
    },
  },
  {
    name: 'charts',
    cases() {
      const c = [];
      const systems = ['placidus', 'koch', 'equal', 'whole_sign', 'regiomontanus', 'campanus', 'porphyry', 'morinus', 'nonsense'];
      places.forEach(([lat, lng], k) => {
        const y = 1870 + k * 31;
        c.push(['calculate_natal_chart', lat, lng, y, 1 + (k % 12), 3 + k, (7 * k) % 24, (13 * k) % 60, 0,
          systems[k % systems.length], k % 3 === 0, k % 2 ? 'lahiri' : 'fagan_bradley']);
        c.push(['calculate_relocation_chart', lat, lng, -lat / 2, lng / 3 + 10, y, 5, 17, 14, 45, 0,
          systems[(k + 3) % systems.length], false, 'lahiri']);
        const jd = 2400000.5 + k * 9131.37;
        c.push(['calculate_natal_chart_utc', lat, lng, jd, systems[(k + 5) % systems.length], k % 2 === 0, 'raman']);
        c.push(['calculate_relocation_chart_utc', lat, lng, lat / 3, -lng / 2, jd, systems[(k + 1) % systems.length],
          k % 3 === 1, 'krishnamurti']);
      });
      return c;
    },
  },
  {
    name: 'lines',
    cases() {
      const c = [];
      instants(6).forEach((jd, k) => {
        const [lat, lng] = places[k % places.length];
        c.push(['calculate_all_lines_utc', lat, lng, jd, k % 2 ? 1.0 : 2.5]);
        c.push(['calculate_transit_lines', jd, 1.0]);
        c.push(['calculate_local_space_lines', lat, lng, 1900 + k * 40, 6, 21, 12, 0, 0, 15000, 200]);
        c.push(['calculate_local_space_lines_utc', lat, lng, jd, 240, 20]);
        c.push(['calculate_all_lines_utc_with_options', lat, lng, jd, 1.0, k % 2 ? 'zodiacal' : 'mundo', true, k % 3 === 0]);
        c.push(['calculate_star_lines', jd, 'Regulus,Spica,Algol,Alcyone', 1.0, k % 2 ? 'zodiacal' : 'mundo', k % 2 === 0]);
      });
      c.push(['calculate_transit_lines_with_options', 2451545.0, 1.0, 'zodiacal', true, true]);
      c.push(['calculate_local_space_lines_utc_with_options', 51.5074, -0.1278, 2448029.27, 240, 20, true]);
      c.push(['list_stars', 99]);
      c.push(['calculate_uncertainty_bands', 2453993.625, 15]);
      c.push(['calculate_all_lines', 1990, 4, 12, 8, 45, 0, 1.0]);
      c.push(['calculate_all_lines_local', 51.5074, -0.1278, 1990, 4, 12, 8, 45, 0, 1.0]);
      return c;
    },
  },
  {
    name: 'scout',
    cases() {
      const cities = [
        { name: 'London', country: 'GB', lat: 51.5074, lon: -0.1278, admin1: 'ENG' },
        { name: 'Paris', country: 'FR', lat: 48.8566, lon: 2.3522 },
        { name: 'Cairo', country: 'EG', lat: 30.0444, lon: 31.2357 },
        { name: 'Lima', country: 'PE', lat: -12.0464, lon: -77.0428 },
        { name: 'Oslo', country: 'NO', lat: 59.9139, lon: 10.7522 },
      ];
      const lines = [
        { planet: 'Jupiter', angle: 'MC', rating: 5, aspect: null, points: [[-60, 2], [0, 2.5], [60, 3]] },
        { planet: 'Saturn', angle: 'ASC', rating: 2, aspect: null, points: [[-40, 20], [0, 30], [40, 35]] },
        { planet: 'Venus', angle: 'DSC', rating: 4, aspect: 'Trine', points: [[-30, -80], [0, -75], [30, -70]] },
        { planet: 'Mars', angle: 'IC', rating: 2, aspect: null, points: [[45, -10], [55, 5], [65, 15]] },
      ];
      const config = { kernel_type: 'Gaussian', kernel_parameter: 150, max_distance_km: 500, volatility_penalty: 0.3 };
      const zenith = [{ planet: 'Sun', declination: 20, longitude: 10 }];
      const c = [];
      for (let k = 0; k < 3; k++) c.push(['get_influence_strength', 120, k, 150]);
      c.push(['get_influence_strength', 120, 7, 150]);
      c.push(['calculate_line_distance', 51.5, -0.12, [[50, 0], [52, 1]]], ['calculate_line_distance', 0, 0, 'not json']);
      c.push(['scout_city', 'London', 'GB', 51.5074, -0.1278, lines, config, zenith]);
      for (let category = 0; category < 6; category++)
        c.push(['scout_cities_for_category', cities, lines, category, category % 3, config, zenith]);
      c.push(['scout_cities_fast', cities, lines, 1, 2, config, zenith]);
      c.push(['scout_cities_fast_parallel', cities, lines, 2, 2, 'unreadable config', zenith]);
      c.push(['scout_cities_for_category_parallel', JSON.stringify(cities), JSON.stringify(lines), 3, 1, config, []]);
      c.push(['scout_cities_for_category', 'not json', lines, 0, 0, config, zenith]);
      c.push(['scout_cities_for_category', cities, [{ planet: 'Sun' }], 0, 0, config, zenith]);
      c.push(['scout_cities_for_category', cities, lines, 9, 0, config, zenith]);
      c.push(['scout_grid_optimized', lines, 0, config]);
      c.push(['rank_countries_from_cities', [{ bad: true }]]);
      return c;
    },
  },
];

// The cases of every family, keeping only operations the native tool has.
export function goldenCases(nativeOps) {
  const cases = [];
  const used = [];
  for (const f of families) {
    const mine = f.cases().filter((c) => nativeOps.has(c[0]));
    if (mine.length) {
      used.push(`${f.name} ${mine.length}`);
      cases.push(...mine);
    }
  }
  return { cases, families: used };
}
