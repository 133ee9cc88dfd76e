// The fixed stars' name labels as markers of the globe and the flat map.
import type { PlanetaryLine } from '../../engine/records';
import { starLabels } from '../../lines/stars';
import { markerKeys, type GlobeMarker } from '../markers/markers';

export const starLabelMarkers = (lines: readonly PlanetaryLine[] | undefined): GlobeMarker[] =>
  starLabels(lines ?? []).map((l) => ({ key: markerKeys.starLabel(l.star, l.lineType), type: 'star-label', lat: l.lat, lng: l.lng, planet: l.star, lineType: l.lineType, color: l.color, label: l.text }));
