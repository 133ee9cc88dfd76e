// The WebAssembly engine as the interface sees it: the operations it calls, with their
// engine names and argument orders, and the records they return (snake_case keys in record
// order; an absent optional value is undefined). Both are generated at build time from the
// engine: the operations from its operation table (generated/engineOperations.ts), the record
// types from its record descriptions (generated/engineRecords.ts).

import type { EngineOperations } from './generated/engineOperations';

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

// The table's operations the interface calls.
type TableOperations = Pick<
  EngineOperations,
  | 'chiron_telemetry_json'
  | 'chiron_telemetry_reset'
  | 'init_spk_bytes'
  | 'load_spk_kernel'
  | 'ephemeris_sources'
  | 'is_spk_loaded'
  | 'to_julian_date'
  | 'calculate_gmst'
  | 'get_timezone_from_coords'
  | 'get_timezone_offset_hours'
  | 'wallclock_to_julian_date_utc_with_tzid'
  | 'wallclock_to_julian_date_utc_from_coords'
  | 'local_wallclock_to_julian_date_utc'
  | 'calculate_all_lines_utc_with_progress'
  | 'calculate_transit_lines'
  | 'calculate_all_lines_utc_with_options'
  | 'calculate_transit_lines_with_options'
  | 'calculate_local_space_lines_utc_with_options'
  | 'calculate_star_lines'
  | 'list_stars'
  | 'calculate_transits_on_natal_lines'
  | 'calculate_progressed_lines'
  | 'calculate_directed_lines'
  | 'calculate_solar_return_lines'
  | 'calculate_lunar_return_lines'
  | 'calculate_place_timeline'
  | 'calculate_uncertainty_bands'
  | 'calculate_local_space_lines'
  | 'calculate_local_space_lines_utc'
  | 'calculate_natal_chart_utc'
  | 'calculate_relocation_chart_utc'
  | 'calculate_natal_chart'
  | 'calculate_relocation_chart'
>;

export interface Engine extends TableOperations {
  /** when set, point lists of results come as Float64Array lat, lng pairs (see convert.ts `pairs`) */
  __lineatlasPackPoints?: boolean;
  // Entries only the WebAssembly module has (not in the operation table; tests/wasm/api.test.mjs
  // keeps their list).
  is_parallel_available(): boolean;
  /** loads the thread pool's workers, then starts the pool (the loader's own function) */
  init_thread_pool(threads: number): Promise<boolean>;
  thread_pool_size(): number;
  /** where the engine's own kernels come from ("embedded", "given" at start-up, "none" yet) and their sizes */
  ephemeris_kernels_info(): { origin: string; planets_bytes: number; chiron_bytes: number };
}
