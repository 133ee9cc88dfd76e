// The scout's records: what the workers are sent, what they answer, and what the panel shows.
import type { CityRanking as EngineCityRanking } from '../engine/generated/engineRecords';
import type { CamelCityRanking, CamelTopInfluence } from '../engine/generated/engineRecordsCamel';

export type { EngineCityRanking };

/** Life categories in the engine's code order (0 to 5). */
export const CATEGORIES = ['career', 'love', 'health', 'home', 'wellbeing', 'wealth'] as const;
export type ScoutCategory = (typeof CATEGORIES)[number];

export const CATEGORY_LABELS: Record<ScoutCategory, string> = {
  career: 'Career',
  love: 'Love',
  health: 'Health',
  home: 'Home',
  wellbeing: 'Wellbeing',
  wealth: 'Wealth',
};

export const categoryCode = (c: ScoutCategory): number => CATEGORIES.indexOf(c);

export type ScoutTask = { kind: 'overall' } | { kind: 'category'; category: ScoutCategory };

export type AspectName = 'Conjunction' | 'Trine' | 'Sextile' | 'Square' | 'Quincunx' | 'Opposition' | 'Sesquisquare';

/** A line as the engine scores it. */
export interface ScoutLine {
  planet: string;
  angle: string;
  rating: number;
  aspect: AspectName | null;
  points: [number, number][];
}

export interface ScoutCity {
  name: string;
  country: string;
  lat: number;
  lon: number;
  admin1?: string | null;
}

export interface ZenithData {
  planet: string;
  declination: number;
  longitude: number;
}

export type Nature = 'beneficial' | 'challenging' | 'mixed';

/** A top influence as the panel reads it: the engine's [planet, angle, distance_km] by name. */
export type TopInfluence = CamelTopInfluence;

/** One scored city of a category: the engine's ranking record with what the panel adds. */
export type CityRanking = Omit<CamelCityRanking, 'nature' | 'admin1'> & {
  population: number;
  influenceCount: number;
  nature: Nature;
  minDistanceKm: number;
  /** region from the city list, carried for the panel */
  admin1?: string | null;
};

export interface LocationInfluence {
  planet: string;
  lineType: string;
  rating: number;
  isAspect: false;
  title: string;
  description: string;
}

/** A ranked city as the panel's lists hold it. */
export interface RankedCity {
  name: string;
  country: string;
  lat: number;
  lng: number;
  population: number;
  admin1: string | null;
}

export interface CategoryLocation {
  city: RankedCity;
  category: ScoutCategory;
  nature: 'beneficial' | 'challenging';
  overallScore: number;
  benefitScore: number;
  intensityScore: number;
  volatilityScore: number;
  mixedFlag: boolean;
  influences: LocationInfluence[];
  distance: number;
}

export interface CountryGroup {
  country: string;
  locations: CategoryLocation[];
  beneficialCount: number;
  challengingCount: number;
}

export interface CategoryResult {
  category: ScoutCategory;
  countries: CountryGroup[];
  totalBeneficial: number;
  totalChallenging: number;
}

export interface CategoryScore {
  category: ScoutCategory;
  score: number;
  nature: 'beneficial' | 'challenging';
}

export interface OverallRanking {
  city: RankedCity;
  totalScore: number;
  averageScore: number;
  categoryScores: CategoryScore[];
  beneficialCategories: number;
  challengingCategories: number;
  distance: number;
}

export type ScoutPhase = 'idle' | 'initializing' | 'computing' | 'complete' | 'error';

export interface ScoutProgress {
  phase: ScoutPhase;
  overallPercent: number;
  categoriesComplete: number;
  totalCategories: number;
  currentCategory: string;
  detail: string;
  error: string | null;
}

export const IDLE_PROGRESS: ScoutProgress = {
  phase: 'idle',
  overallPercent: 0,
  categoriesComplete: 0,
  totalCategories: 7,
  currentCategory: '',
  detail: '',
  error: null,
};

export interface ScoutResults {
  overall: OverallRanking[] | null;
  categories: Partial<Record<ScoutCategory, CategoryResult>>;
  linesKey: string | null;
}

export type Backend = 'engine' | 'engine-parallel' | 'fallback';

/** Modules of the scoring configuration (snake_case, as the engine reads them). */
export interface ScoutModules {
  essential_dignity: boolean;
  house_rulership: boolean;
  east_west_asymmetry: boolean;
  retrograde_modifier: boolean;
  natal_aspects: boolean;
  paran_synergy: boolean;
  timing_factor: boolean;
  aspect_lines_enabled: boolean;
  vedic_mode: boolean;
  adventure_factor: number;
  material_factor: number;
  excluded_planets: string[];
  ayanamsa_system: string;
  node_drishti_scheme: string;
}

/**
 * What the chart modules read of the chart (each part optional; a switch whose part is absent
 * changes nothing): the bodies' longitudes (in the zodiac the chart is shown in) and motion, the
 * ascendant, the paran latitudes, and the sky's lines at the moment of interest.
 */
export interface ScoutChart {
  bodies?: { planet: string; longitude: number; speed?: number; retrograde?: boolean }[];
  ascendant?: number;
  parans?: { planet1: string; angle1: string; planet2: string; angle2: string; latitude: number }[];
  transit_lines?: { planet: string; angle: string; points: [number, number][] }[];
}

/** The chart switches, in the order the engine reports them applied. */
export const CHART_MODULES = ['essential_dignity', 'house_rulership', 'retrograde_modifier', 'natal_aspects', 'paran_synergy', 'timing_factor'] as const;
export type ChartModule = (typeof CHART_MODULES)[number];

export interface ScoutConfig {
  kernel_type: 'Linear' | 'Gaussian' | 'Exponential';
  kernel_parameter: number;
  max_distance_km: number;
  volatility_penalty: number;
  modules?: Partial<ScoutModules> & { zenith_belt?: boolean; zenith_amplification?: boolean };
  chart?: ScoutChart;
}

/** The request of one run. */
export interface ScoutRequest {
  planetaryLines: ScoutLine[];
  aspectLines: ScoutLine[];
  minPopulation?: number;
  config?: ScoutConfig;
  zenithPoints: ZenithData[];
}

// Messages between the coordinator and its workers.
export type WorkerKind = 'pool' | 'parallel';

export interface InitMessage {
  type: 'init';
  kind: WorkerKind;
  engineEnabled?: boolean;
  engineInit?: unknown;
}

export interface ScoutCategoryMessage {
  type: 'scoutCategory';
  id: number;
  category: ScoutCategory;
  planetaryLines: ScoutLine[];
  aspectLines: ScoutLine[];
  minPopulation?: number;
  config?: ScoutConfig;
  zenithPoints: ZenithData[];
}

export interface ScoutOverallMessage {
  type: 'scoutOverall';
  id: number;
  planetaryLines: ScoutLine[];
  aspectLines: ScoutLine[];
  minPopulation?: number;
  config?: ScoutConfig;
  zenithPoints: ZenithData[];
}

export type ToWorker = InitMessage | ScoutCategoryMessage | ScoutOverallMessage;

export interface CategoryPayload {
  rankings: CityRanking[];
  totalBeneficial: number;
  totalChallenging: number;
}

export type FromWorker =
  | { type: 'ready'; backend: Backend; numThreads?: number; parallel?: boolean; crossOriginIsolated: boolean; threadPoolInitializing?: boolean }
  | { type: 'threadPoolReady'; numThreads: number; initTimeMs: number }
  | { type: 'progress'; id: number; percent: number; phase: string; detail: string }
  | ({ type: 'categoryResult'; id: number; category: ScoutCategory; backend: Backend; timeMs: number } & CategoryPayload)
  | {
      type: 'overallResult';
      id: number;
      rankings: OverallRanking[];
      backend: Backend;
      timeMs: number;
      categoryResults?: Partial<Record<ScoutCategory, CategoryPayload>>;
    }
  | { type: 'error'; id: number; error: string };
