// The chart settings: house system, zodiac, ayanamsa, chart style, house lines.
import { AYANAMSA_SYSTEMS } from '../shared/ayanamsas';
import { CHART_STYLES, HOUSE_SYSTEMS, withSidereal, type ChartSettings } from './settings';

export function ChartSettingsPanel({ settings, onSettingsChange, compact = false }: { settings: ChartSettings; onSettingsChange: (s: ChartSettings) => void; compact?: boolean }) {
  const sidereal = settings.zodiacType === 'sidereal';
  const set = (patch: Partial<ChartSettings>) => onSettingsChange({ ...settings, ...patch });
  const house = HOUSE_SYSTEMS.find((h) => h.value === settings.houseSystem);
  const style = CHART_STYLES.find((s) => s.value === settings.chartStyle);
  return (
    <section className={`chart-settings${compact ? ' compact' : ''}`} aria-label="Chart Settings" data-view="chart-settings">
      {!compact && <h3>Chart Settings</h3>}
      <label>
        <span>{compact ? 'Houses' : 'House System'}</span>
        <select aria-label={compact ? 'Houses' : 'House System'} value={settings.houseSystem} onChange={(e) => set({ houseSystem: e.target.value as ChartSettings['houseSystem'] })}>
          {HOUSE_SYSTEMS.map((h) => (
            <option key={h.value} value={h.value}>
              {h.label}
            </option>
          ))}
        </select>
        {!compact && house && <small>{house.description}</small>}
      </label>
      <label className="switch">
        <input type="checkbox" role="switch" aria-label={compact ? 'Vedic (Sidereal)' : 'Vedic / Sidereal'} checked={sidereal} onChange={(e) => onSettingsChange(withSidereal(settings, e.target.checked))} />
        <span>{compact ? 'Vedic (Sidereal)' : 'Vedic / Sidereal'}</span>
        {!compact && <small>Star-based zodiac system</small>}
      </label>
      {sidereal && (
        <label>
          <span>{compact ? 'Ayanamsa' : 'Ayanamsa System'}</span>
          <select aria-label={compact ? 'Ayanamsa' : 'Ayanamsa System'} value={settings.ayanamsaSystem} onChange={(e) => set({ ayanamsaSystem: e.target.value as ChartSettings['ayanamsaSystem'] })}>
            {AYANAMSA_SYSTEMS.map((a) => (
              <option key={a.key} value={a.key}>
                {a.label}
              </option>
            ))}
          </select>
        </label>
      )}
      {sidereal && (
        <label>
          <span>Chart Style</span>
          <select aria-label="Chart Style" value={settings.chartStyle} onChange={(e) => set({ chartStyle: e.target.value as ChartSettings['chartStyle'] })}>
            {CHART_STYLES.map((s) => (
              <option key={s.value} value={s.value}>
                {s.label}
              </option>
            ))}
          </select>
          {!compact && style && <small>{style.description}</small>}
        </label>
      )}
      {!compact && (
        <label className="switch">
          <input type="checkbox" role="switch" aria-label="Show House Lines" checked={settings.showHouses} onChange={(e) => set({ showHouses: e.target.checked })} />
          <span>Show House Lines</span>
        </label>
      )}
      {!compact && (
        <div className="chart-settings-note">
          <strong>{sidereal ? 'Sidereal Zodiac' : 'Tropical Zodiac'}</strong>
          <p>{sidereal ? 'Uses fixed star positions (Vedic/Jyotish astrology). Signs are aligned with their constellation namesakes.' : 'Uses seasonal positions (Western astrology). 0° Aries = Spring equinox.'}</p>
        </div>
      )}
    </section>
  );
}
