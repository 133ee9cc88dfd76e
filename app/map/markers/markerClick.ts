// What a click on a marker does, for the globe and the flat map alike: the person opens its
// summary, a paran's dot its line card, a scout city or a favourite its place; a scout cluster
// zooms in, which each view does its own way.
import { planetColor } from '../../shared/bodies';
import type { GlobePath } from '../layers/paths';
import type { GlobeMarker } from './markers';

export interface MarkerClickHandlers {
  onPersonClick?: (marker: GlobeMarker) => void;
  onLineClick?: (path: GlobePath, at?: { lat: number; lng: number }) => void;
  onScoutMarkerClick?: (lat: number, lng: number, name: string) => void;
  onFavoriteClick?: (lat: number, lng: number, name: string) => void;
}

// the markers a click acts on (the rest, such as line labels, let it through to the globe)
const CLICKABLE: ReadonlySet<GlobeMarker['type']> = new Set<GlobeMarker['type']>([
  'person',
  'paran',
  'star-label',
  'scout-beneficial',
  'scout-challenging',
  'scout-cluster-beneficial',
  'scout-cluster-challenging',
  'scout-cluster-mixed',
  'favorite',
]);

/** Whether a click on this marker is the marker's (so the view beneath must not take it too). */
export const takesClicks = (m: Pick<GlobeMarker, 'type'>): boolean => CLICKABLE.has(m.type);

export function clickMarker(m: GlobeMarker, on: MarkerClickHandlers, zoomToCluster: (m: GlobeMarker) => void): void {
  switch (m.type) {
    case 'person':
      on.onPersonClick?.(m);
      break;
    case 'paran':
      on.onLineClick?.({ id: m.key, coords: [[m.lat, m.lng]], color: planetColor(m.planet1 ?? ''), stroke: 1, dash: null, type: 'paran', planet1: m.planet1 ?? '', planet2: m.planet2 ?? '', angle1: m.angle1 ?? '', angle2: m.angle2 ?? '', latitude: m.lat, longitude: m.lng });
      break;
    case 'star-label':
      // a star line's name opens the star's card, as a click on the line does
      on.onLineClick?.({ id: m.key, coords: [[m.lat, m.lng]], color: m.color ?? '', stroke: 1, dash: null, type: 'star', planet: m.planet ?? '', lineType: m.lineType ?? '' }, { lat: m.lat, lng: m.lng });
      break;
    case 'scout-beneficial':
    case 'scout-challenging':
      on.onScoutMarkerClick?.(m.lat, m.lng, m.label ?? '');
      break;
    case 'scout-cluster-beneficial':
    case 'scout-cluster-challenging':
    case 'scout-cluster-mixed':
      zoomToCluster(m);
      break;
    case 'favorite':
      on.onFavoriteClick?.(m.lat, m.lng, m.label ?? '');
      break;
    default:
      break;
  }
}
