// The WebAssembly engine as the interface sees it: the operations it calls, with their
// engine names and argument orders, and the records they return (snake_case keys in record
// order; an absent optional value is undefined). The record types are generated at build time
// from the engine's own record descriptions (generated/engineRecords.ts).

import type {
  AstroResult,
  AstroResultLocal,
  LocalSpaceResultData,
  NatalChartResult,
  RelocationChartResult,
  UncertaintyBandsResult,
} from './generated/engineRecords';

export type {
  AspectLineResult,
  AstroResult,
  AstroResultLocal,
  GlobePoint as GlobePointRecord,
  LocalSpaceLineResult,
  LocalSpaceResultData,
  NatalChartResult,
  NatalPlanetPosition,
  ParanLineResult,
  PlanetaryLineResult,
  PlanetaryPositionResult,
  RelocationChartResult,
  RelocationPlanetPosition,
  UncertaintyBandsResult,
  ZenithPointResult,
} from './generated/engineRecords';

export type ProgressCallback = (percent: number, stage: string) => void;

// The factory exported by lineatlas_engine.js.
export type EngineFactory = (options: {
  wasmBinary?: ArrayBuffer | Uint8Array;
  // Instantiates from a module compiled elsewhere (Emscripten's hook): hands the instance and
  // its module to `receive`.
  instantiateWasm?(
    imports: WebAssembly.Imports,
    receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ): Record<string, never>;
}) => Promise<Engine>;

export interface Engine {
  /** when set, point lists of results come as Float64Array lat, lng pairs (see convert.ts `pairs`) */
  __lineatlasPackPoints?: boolean;
  is_parallel_available(): boolean;
  init_thread_pool(threads: number): Promise<boolean>;
  thread_pool_size(): number;
  chiron_telemetry_json(): string;
  chiron_telemetry_reset(): void;
  init_spk_bytes(planets: Uint8Array, chiron: Uint8Array): boolean;
  /** adds an SPK file ahead of the kernels in use, its bodies then reported as "kernel:<name>"; a refused file throws its reason */
  load_spk_kernel(bytes: Uint8Array, name: string): boolean;
  /** per body, where its position comes from at a UTC Julian date: "kernel:<name>", "embedded" or "theory" */
  ephemeris_sources(jdUtc: number): { planet: string; source: string }[];
  is_spk_loaded(): boolean;
  /** where the engine's own kernels come from ("embedded", "given" at start-up, "none" yet) and their sizes */
  ephemeris_kernels_info(): { origin: string; planets_bytes: number; chiron_bytes: number };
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
  /** Throws a message for minutes outside 0 < m ≤ 720. */
  calculate_uncertainty_bands(jdUtc: number, minutes: number): UncertaintyBandsResult;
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
