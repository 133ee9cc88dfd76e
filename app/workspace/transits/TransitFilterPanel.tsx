// The transit filter: which planets, angles, aspects and parans the overlay draws.
import { useEffect } from 'react';
import { LINE_TYPES, PLANET_COLORS, PLANET_GLYPHS, PLANETS, bodyInkColor } from '../../shared/bodies';
import { useTheme } from '../../shared/theme';
import { PLANET_SHORT_NAMES, setAllPlanets, type TransitFilter } from './scrubber';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';

export function TransitFilterPanel({ filter, onChange, onClose }: { filter: TransitFilter; onChange: (f: TransitFilter) => void; onClose: () => void }) {
  const { theme } = useTheme();
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, [onClose]);

  return (
    <section className="transit-filter" role="dialog" aria-label="Transit Line Filters" data-view="transit-filter">
      <div className="row">
        <h3>Transit Line Filters</h3>
        <button type="button" className="scrubber-button" aria-label="Close filter" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </div>
      <div className="row">
        <span className="transit-filter-head">Planets</span>
        <button type="button" className="scrubber-chip" onClick={() => onChange(setAllPlanets(filter, true))}>
          All
        </button>
        <button type="button" className="scrubber-chip" onClick={() => onChange(setAllPlanets(filter, false))}>
          None
        </button>
      </div>
      <div className="transit-chips">
        {PLANETS.map((p) => {
          const on = filter.planets[p];
          return (
            <button
              key={p}
              type="button"
              className="transit-chip"
              aria-pressed={on}
              style={on ? { borderColor: PLANET_COLORS[p], color: bodyInkColor(p, theme) } : undefined}
              onClick={() => onChange({ ...filter, planets: { ...filter.planets, [p]: !on } })}
            >
              <span aria-hidden>{PLANET_GLYPHS[p]}</span> {PLANET_SHORT_NAMES[p]}
            </button>
          );
        })}
      </div>
      <span className="transit-filter-head">Lines</span>
      <div className="transit-chips">
        {LINE_TYPES.map((t) => (
          <label key={t} className="transit-switch">
            <input type="checkbox" role="switch" checked={filter.lineTypes[t]} onChange={() => onChange({ ...filter, lineTypes: { ...filter.lineTypes, [t]: !filter.lineTypes[t] } })} />
            {t}
          </label>
        ))}
      </div>
      <div className="transit-chips">
        <label className="transit-switch">
          <input type="checkbox" role="switch" checked={filter.showAspects} onChange={() => onChange({ ...filter, showAspects: !filter.showAspects })} />
          Aspects
        </label>
        <label className="transit-switch">
          <input type="checkbox" role="switch" checked={filter.showParans} onChange={() => onChange({ ...filter, showParans: !filter.showParans })} />
          Parans
        </label>
      </div>
    </section>
  );
}
