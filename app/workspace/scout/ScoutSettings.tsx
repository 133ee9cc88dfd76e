// The scout's settings in its panel: planet system and planets, the two presets, the module
// switches and the three preference sliders. Every change goes to the persisted settings store,
// and the scout re-runs with the new configuration.
import { PLANETS, planetGlyph } from '../../shared/bodies';
import type { SettingsStore, ScoutSettings as Settings } from '../../scout/settings';

const SYSTEMS = [
  { value: 'western', label: 'Western' },
  { value: 'vedic', label: 'Vedic' },
  { value: 'custom', label: 'Custom' },
] as const;

const SWITCHES = [
  ['essentialDignity', 'Essential Dignity'],
  ['houseRulership', 'House Rulership'],
  ['eastWestAsymmetry', 'East–West Asymmetry'],
  ['retrogradeModifier', 'Retrograde Modifier'],
  ['natalAspects', 'Aspect Integration'],
  ['paranSynergy', 'Paran Synergy'],
  ['timingFactor', 'Timing Factor'],
  ['aspectLinesEnabled', 'Aspect Lines'],
] as const;

const SLIDERS = [
  ['adventureFactor', 'Adventure', 'Near & Known', 'Far & Unknown'],
  ['materialFactor', 'Focus', 'Spiritual', 'Material'],
  ['stabilityPreference', 'Stability', 'Embrace Tension', 'Seek Harmony'],
] as const;

export function ScoutSettings({ settings, store }: { settings: Settings; store: SettingsStore }) {
  return (
    <div className="scout-settings" data-view="scout-settings">
      <div role="radiogroup" aria-label="Planet system" className="segmented">
        {SYSTEMS.map((s) => (
          <button key={s.value} type="button" role="radio" aria-checked={settings.planetSystem === s.value} onClick={() => store.setPlanetSystem(s.value)}>
            {s.label}
          </button>
        ))}
      </div>
      <div role="group" aria-label="Planets" className="scout-planets">
        {PLANETS.map((name) => (
          <button key={name} type="button" aria-label={name} aria-pressed={!settings.excludedPlanets.includes(name)} onClick={() => store.togglePlanet(name)} title={name}>
            {planetGlyph(name)}
          </button>
        ))}
      </div>
      <div role="group" aria-label="Presets" className="segmented">
        <button type="button" onClick={() => store.applyPreset('personalized')}>
          Personalized
        </button>
        <button type="button" onClick={() => store.applyPreset('comprehensive')}>
          Comprehensive
        </button>
      </div>
      <div className="scout-switches">
        {SWITCHES.map(([name, label]) => (
          <label key={name}>
            <input type="checkbox" role="switch" checked={settings[name]} onChange={(e) => store.setSwitch(name, e.target.checked)} />
            {label}
          </label>
        ))}
        <label>
          <input type="checkbox" role="switch" checked={settings.vedicMode} onChange={(e) => store.setVedicMode(e.target.checked)} />
          Vedic Mode
        </label>
      </div>
      {SLIDERS.map(([name, label, low, high]) => (
        <label key={name} className="scout-slider">
          <span>{label}</span>
          <input type="range" aria-label={label} min={0.7} max={1.3} step={0.05} value={settings[name]} onChange={(e) => store.setFactor(name, Number(e.target.value))} />
          <small>
            <span>{low}</span>
            <span>{high}</span>
          </small>
        </label>
      ))}
    </div>
  );
}
