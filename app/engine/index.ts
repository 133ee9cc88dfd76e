// The engine client as the interface loads it (in its own chunk): the line controller and the
// interface thread's engine calls.
export { AstroLines, CALCULATION_FAILED, DEFAULT_CALC_OPTIONS } from './lineController';
export { newRequestId } from './workerChannel';
export type { AstroLinesSettings, AstroLinesState } from './lineController';
export {
  calculateLocalSpace,
  calculateNatalChart,
  calculateRelocationChart,
  calculatePlaceTimeline,
  calculateTechniqueLines,
  calculateTransitLines,
  calculateUncertaintyBands,
  createPrewarm,
  ephemerisSources,
  kernelsInfo,
  getTimezoneFromCoords,
  getTimezoneOffsetHours,
  isEngineReady,
  isEngineSupported,
  loadEngine,
  resolveBirth,
  starCatalogue,
  calculateStarLines,
} from './operations';
export type { PlaceTimeline, PlaceTimelineInterval, PrewarmOutcome } from './operations';
export * from '../birth/birth';
export * from '../birth/instant';
export type * from './records';
