// A small offline map for picking a point: the shipped base map drawn on a globe projection.
import { geoGraticule10, geoOrthographic, geoPath } from 'd3-geo';
import { useMemo, useState } from 'react';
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

export function MapPicker({ start, onConfirm, onCancel }: { start?: MapPoint | null | undefined; onConfirm: (p: MapPoint) => void; onCancel: () => void }) {
  // the land once loaded (at once when an earlier picker loaded it); without it, sea and graticule
  const land = useAsyncResult(() => baseMap.load(), []).value ?? baseMap.get() ?? null;
  const [point, setPoint] = useState<MapPoint | null>(null);
  // Escape returns to the text field before it closes the dialog around it.
  useEscape(onCancel);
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
  const marker = point ? projection([point.lng, point.lat]) : null;

  function pick(e: React.MouseEvent<SVGSVGElement>) {
    const box = e.currentTarget.getBoundingClientRect();
    const x = ((e.clientX - box.left) / box.width) * W;
    const y = ((e.clientY - box.top) / box.height) * H;
    const ll = projection.invert?.([x, y]);
    if (!ll || !Number.isFinite(ll[0]) || !Number.isFinite(ll[1])) return;
    const [lng, lat] = ll;
    if (!projection([lng, lat])) return;
    setPoint({ lat, lng });
  }

  return (
    <div className="map-picker" data-view="map-picker">
      <svg viewBox={`0 0 ${W} ${H}`} height={H} role="img" aria-label="Map" onClick={pick}>
        <rect width={W} height={H} fill="#0b1a2b" />
        <path d={path({ type: 'Sphere' }) ?? ''} fill="#12324f" />
        <path d={path(geoGraticule10()) ?? ''} fill="none" stroke="#1f4466" strokeWidth={0.5} />
        {land && <path d={path(land) ?? ''} fill="#2f5d3a" stroke="#0b1a2b" strokeWidth={0.4} />}
        {marker && <circle cx={marker[0]} cy={marker[1]} r={5} fill="#e53935" stroke="#fff" strokeWidth={1.5} data-marker="" />}
      </svg>
      <p className="hint">{point ? `Selected: ${point.lat.toFixed(4)}, ${point.lng.toFixed(4)}` : 'Click on the map to select a location'}</p>
      <div className="row">
        <button type="button" className="ghost-button" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="solid-button" disabled={!point} onClick={() => point && onConfirm(point)}>
          Confirm
        </button>
      </div>
    </div>
  );
}
