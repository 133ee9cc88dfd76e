// The WebAssembly engine as the interface sees it: the operations it calls, with their
// engine names and argument orders, and the records they return (snake_case keys in record
// order; an absent optional value is undefined).

export interface GlobePointRecord {
  lat: number;
  lng: number;
}

export interface PlanetaryPositionResult {
  planet: string;
  right_ascension: number;
  declination: number;
  ecliptic_longitude: number;
}

export interface PlanetaryLineResult {
  planet: string;
  line_type: string;
  points: GlobePointRecord[];
  color: string;
  longitude: number | undefined;
}

export interface AspectLineResult {
  planet: string;
  angle: string;
  aspect_type: string;
  is_harmonious: boolean;
  points: GlobePointRecord[];
  color: string;
}

export interface ParanLineResult {
  planet1: string;
  angle1: string;
  planet2: string;
  angle2: string;
  latitude: number;
  longitude: number | undefined;
  is_latitude_circle: boolean;
}

export interface ZenithPointResult {
  planet: string;
  latitude: number;
  longitude: number;
  declination: number;
  max_altitude: number;
}

export interface AstroResult {
  julian_date: number;
  gmst: number;
  planetary_positions: PlanetaryPositionResult[];
  planetary_lines: PlanetaryLineResult[];
  aspect_lines: AspectLineResult[];
  paran_lines: ParanLineResult[];
  zenith_points: ZenithPointResult[];
  calculation_time: number;
  backend: string;
}

export interface AstroResultLocal extends AstroResult {
  timezone: string;
  timezone_offset_hours: number;
}

export interface LocalSpaceLineResult {
  planet: string;
  azimuth: number;
  altitude: number;
  points: GlobePointRecord[];
  direction: string;
  color: string;
}

export interface LocalSpaceResultData {
  birth_latitude: number;
  birth_longitude: number;
  lines: LocalSpaceLineResult[];
  julian_date: number;
  calculation_time: number;
}

export interface NatalPlanetPosition {
  planet: string;
  longitude: number;
  longitude_sidereal: number | undefined;
  sign_index: number;
  sign_name: string;
  degree_in_sign: number;
  retrograde: boolean;
  house: number;
}

export interface NatalChartResult {
  ascendant: number;
  midheaven: number;
  descendant: number;
  imum_coeli: number;
  house_cusps: number[];
  house_system: string;
  planets: NatalPlanetPosition[];
  zodiac_type: string;
  ayanamsa: number | undefined;
  julian_date: number;
  local_sidereal_time: number;
  obliquity: number;
  calculation_time: number;
}

export interface RelocationPlanetPosition {
  planet: string;
  longitude: number;
  sign_name: string;
  degree_in_sign: number;
  original_house: number;
  relocated_house: number;
  house_changed: boolean;
}

export interface RelocationChartResult {
  original_lat: number;
  original_lng: number;
  relocated_lat: number;
  relocated_lng: number;
  original_ascendant: number;
  original_midheaven: number;
  original_descendant: number;
  original_ic: number;
  original_house_cusps: number[];
  relocated_ascendant: number;
  relocated_midheaven: number;
  relocated_descendant: number;
  relocated_ic: number;
  relocated_house_cusps: number[];
  ascendant_shift: number;
  midheaven_shift: number;
  planets: RelocationPlanetPosition[];
  house_system: string;
  zodiac_type: string;
  ayanamsa: number | undefined;
  julian_date: number;
  calculation_time: number;
}

export type ProgressCallback = (percent: number, stage: string) => void;

// The factory exported by lineatlas_engine.js.
export type EngineFactory = (options: { wasmBinary?: ArrayBuffer | Uint8Array }) => Promise<Engine>;

export interface Engine {
  is_parallel_available(): boolean;
  init_thread_pool(threads: number): Promise<boolean>;
  thread_pool_size(): number;
  chiron_telemetry_json(): string;
  chiron_telemetry_reset(): void;
  init_spk_bytes(planets: Uint8Array, chiron: Uint8Array): boolean;
  is_spk_loaded(): boolean;
  to_julian_date(year: number, month: number, day: number, hour: number, minute: number, second: number): number;
  calculate_gmst(jdUtc: number): number;
  get_timezone_from_coords(lat: number, lng: number): string;
  get_timezone_offset_hours(lat: number, lng: number, year: number, month: number, day: number, hour: number,
    minute: number, second: number): number;
  wallclock_to_julian_date_utc_with_tzid(tzId: string, year: number, month: number, day: number, hour: number,
    minute: number, second: number, lngForFallback: number): number;
  wallclock_to_julian_date_utc_from_coords(lat: number, lng: number, year: number, month: number, day: number,
    hour: number, minute: number, second: number): number;
  local_wallclock_to_julian_date_utc(lat: number, lng: number, year: number, month: number, day: number,
    hour: number, minute: number, second: number, tzId: string): number;
  calculate_all_lines_utc_with_progress(lat: number, lng: number, jdUtc: number, longitudeStep: number,
    onProgress: ProgressCallback): AstroResultLocal;
  calculate_transit_lines(jd: number, longitudeStep: number): AstroResult;
  calculate_local_space_lines(lat: number, lng: number, year: number, month: number, day: number, hour: number,
    minute: number, second: number, maxDistanceKm: number, stepKm: number): LocalSpaceResultData;
  calculate_local_space_lines_utc(lat: number, lng: number, jdUtc: number, maxDistanceKm: number,
    stepKm: number): LocalSpaceResultData;
  calculate_natal_chart_utc(lat: number, lng: number, jdUtc: number, houseSystem: string, sidereal: boolean,
    ayanamsa: string): NatalChartResult;
  calculate_relocation_chart_utc(lat: number, lng: number, relocLat: number, relocLng: number, jdUtc: number,
    houseSystem: string, sidereal: boolean, ayanamsa: string): RelocationChartResult;
  calculate_natal_chart(lat: number, lng: number, year: number, month: number, day: number, hour: number,
    minute: number, second: number, houseSystem: string, sidereal: boolean, ayanamsa: string): NatalChartResult;
  calculate_relocation_chart(lat: number, lng: number, relocLat: number, relocLng: number, year: number,
    month: number, day: number, hour: number, minute: number, second: number, houseSystem: string,
    sidereal: boolean, ayanamsa: string): RelocationChartResult;
}
