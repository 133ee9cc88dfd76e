// What the workspace mounts: the globe view with its layer panel, and the records it takes.
export { MapView, type MapFocus, type MapViewProps, type Place } from './MapView';
export type { GlobeHandle } from './globe/GlobeView';
export type { GlobePath, Highlight } from './layers/paths';
export type { TransitLines } from '../engine/records';
export { defaultVisibility, loadVisibility, saveVisibility, relocateTo, returnToStandard, setLocalSpaceOrigin, STANDARD_VIEW } from '../lines/visibility';
export type { LineVisibility, ViewMode } from '../lines/visibility';
export type { GlobeMarker } from './markers/markers';
export type { ScoutPoint } from './markers/scout';
export type { Person } from './markers/people';
