// The "Fixed stars" section of the layer panel: the layer's switch, a magnitude limit and a
// searchable list of the catalogue's stars to choose from.
import { useMemo, useState } from 'react';
import type { StarEntry } from '../engine/records';
import { STAR_MAGNITUDE_RANGE, toggleStar, type StarLayerSettings } from '../lines/stars';
import { useStarCatalogue } from '../lines/useStarLines';
import './fixedStars.css';

export interface FixedStarsPanelProps<V extends StarLayerSettings> {
  visibility: V;
  onChange: (next: V) => void;
  /** the catalogue; loaded from the engine when not given */
  catalogue?: StarEntry[] | null;
}

/** The catalogue's stars shown in the list: within the limit, matching the search (name or constellation). */
export function listedStars(catalogue: readonly StarEntry[], maxMagnitude: number, query: string): StarEntry[] {
  const q = query.trim().toLowerCase();
  return catalogue.filter((s) => s.magnitude <= maxMagnitude && (!q || s.name.toLowerCase().includes(q) || s.constellation.toLowerCase().includes(q)));
}

export function FixedStarsPanel<V extends StarLayerSettings>({ visibility: v, onChange, catalogue: given }: FixedStarsPanelProps<V>) {
  const loaded = useStarCatalogue(given === undefined);
  const catalogue = given ?? loaded;
  const [query, setQuery] = useState('');
  const listed = useMemo(() => (catalogue ? listedStars(catalogue, v.starMaxMagnitude, query) : []), [catalogue, v.starMaxMagnitude, query]);
  const chosen = new Set(v.stars);
  return (
    <section className="fixed-stars" aria-label="Fixed stars" data-view="fixed-stars">
      <h3>Fixed stars</h3>
      <div className="layer-switches">
        <label className="layer-switch">
          <input type="checkbox" role="switch" checked={v.showStars} onChange={() => onChange({ ...v, showStars: !v.showStars })} />
          <span>Star Lines</span>
        </label>
      </div>
      <label className="fixed-stars-limit">
        <span>Magnitude limit</span>
        <input
          type="range"
          min={STAR_MAGNITUDE_RANGE.min}
          max={STAR_MAGNITUDE_RANGE.max}
          step={STAR_MAGNITUDE_RANGE.step}
          value={v.starMaxMagnitude}
          onChange={(e) => onChange({ ...v, starMaxMagnitude: Number(e.currentTarget.value) })}
        />
        <output>{v.starMaxMagnitude.toFixed(1)}</output>
      </label>
      <input type="search" className="fixed-stars-search" placeholder="Search stars" aria-label="Search stars" value={query} onChange={(e) => setQuery(e.currentTarget.value)} />
      {!catalogue ? (
        <p className="hint" role="status">Loading stars…</p>
      ) : listed.length === 0 ? (
        <p className="hint">No star matches.</p>
      ) : (
        <ul className="fixed-stars-list" role="list" aria-label="Stars">
          {listed.map((s) => (
            <li key={s.name}>
              <label>
                <input type="checkbox" checked={chosen.has(s.name)} onChange={() => onChange(toggleStar(v, s.name))} />
                <span className="fixed-star-name">{s.name}</span> <span className="hint">{s.constellation} · {s.magnitude.toFixed(2)}</span>
              </label>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
