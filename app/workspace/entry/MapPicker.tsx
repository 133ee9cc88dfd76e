// A small offline map for picking a point: the shipped base map drawn on a globe projection.
// A click on the map is the choice (like a suggestion of the search list); the surrounding
// dialog keeps its one row of actions, and "Back to search" returns to the text field.
import { geoGraticule10, geoOrthographic, geoPath } from 'd3-geo';
import { useEffect, useMemo, useRef } from 'react';
import { feature } from 'topojson-client';
import type { WorldCollection, WorldTopology } from '../../map/globe/topology';
import { useEscape } from '../../shared/escape';
import { loadOnce } from '../../places/loadOnce';
import { useAsyncResult } from '../../shared/useAsyncResult';

const BASE_MAP_URL = '/data/world-50m.topo.json';
const W = 400;
const H = 250;

const baseMap = loadOnce(async () => {
  const res = await fetch(BASE_MAP_URL);
  if (!res.ok) throw new Error(`Failed to load the base map: ${res.status}`);
  const topo = (await res.json()) as WorldTopology;
  return feature(topo, topo.objects.land as WorldCollection);
});

export interface MapPoint {
  lat: number;
  lng: number;
}

/**
 * A pointer position in the drawing's own units (the viewBox), whatever size the drawing is shown
 * at: through the element's screen transform, which also accounts for any letterboxing.
 */
export function drawingPoint(svg: SVGSVGElement, clientX: number, clientY: number): [number, number] {
  const ctm = svg.getScreenCTM?.();
  if (ctm) {
    const inv = ctm.inverse();
    return [inv.a * clientX + inv.c * clientY + inv.e, inv.b * clientX + inv.d * clientY + inv.f];
  }
  const box = svg.getBoundingClientRect();
  return [((clientX - box.left) / box.width) * W, ((clientY - box.top) / box.height) * H];
}

export function MapPicker({ start, onConfirm, onCancel }: { start?: MapPoint | null | undefined; onConfirm: (p: MapPoint) => void; onCancel: () => void }) {
  // the land once loaded (at once when an earlier picker loaded it); without it, sea and graticule
  const land = useAsyncResult(() => baseMap.load(), []).value ?? baseMap.get() ?? null;
  // Escape returns to the text field before it closes the dialog around it.
  useEscape(onCancel);
  // the map opens where the text field was, perhaps low in a scrolled dialog: bring it into view
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    root.current?.scrollIntoView?.({ block: 'nearest' });
  }, []);
  const centre = start && (start.lat || start.lng) ? start : null;
  const projection = useMemo(
    () =>
      geoOrthographic()
        .translate([W / 2, H / 2])
        .scale((H / 2) * (centre ? 4 : 1.5))
        .rotate([-(centre?.lng ?? 0), -(centre?.lat ?? 0)])
        .clipAngle(90),
    [centre?.lat, centre?.lng],
  );
  const path = geoPath(projection);
  // the place chosen so far is marked, so that a second visit refines it
  const marker = centre ? projection([centre.lng, centre.lat]) : null;

  function pick(e: React.MouseEvent<SVGSVGElement>) {
    const [x, y] = drawingPoint(e.currentTarget, e.clientX, e.clientY);
    // a click beside the globe's disc picks nothing (the inverse would give a point on its rim)
    if (Math.hypot(x - W / 2, y - H / 2) > projection.scale()) return;
    const ll = projection.invert?.([x, y]);
    if (!ll || !Number.isFinite(ll[0]) || !Number.isFinite(ll[1])) return;
    const [lng, lat] = ll;
    onConfirm({ lat, lng });
  }

  return (
    <div ref={root} className="map-picker" data-view="map-picker">
      <svg viewBox={`0 0 ${W} ${H}`} role="img" aria-label="Map" onClick={pick}>
        <rect width={W} height={H} fill="#0b1a2b" />
        <path d={path({ type: 'Sphere' }) ?? ''} fill="#12324f" />
        <path d={path(geoGraticule10()) ?? ''} fill="none" stroke="#1f4466" strokeWidth={0.5} />
        {land && <path d={path(land) ?? ''} fill="#2f5d3a" stroke="#0b1a2b" strokeWidth={0.4} />}
        {marker && <circle cx={marker[0]} cy={marker[1]} r={5} fill="#e53935" stroke="#fff" strokeWidth={1.5} data-marker="" />}
      </svg>
      <div className="row">
        <p className="hint">Click on the map to select a location</p>
        <button type="button" className="link-button" onClick={onCancel}>
          Back to search
        </button>
      </div>
    </div>
  );
}
