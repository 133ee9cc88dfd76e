// The scout's settings in its panel: planet system and planets, the two presets, the module
// switches (each with its rule in plain words, and a note when a chart switch is on but its
// chart data did not come) and the three preference sliders. Every change goes to the persisted
// settings store, and the scout re-runs with the new configuration.
import { PLANETS, planetGlyph } from '../../shared/bodies';
import type { SettingsStore, ScoutSettings as Settings } from '../../scout/settings';
import type { ChartModule } from '../../scout/types';

const SYSTEMS = [
  { value: 'western', label: 'Western' },
  { value: 'vedic', label: 'Vedic' },
  { value: 'custom', label: 'Custom' },
] as const;

// [setting, label, the chart module it is (none for the others), what it does]
const SWITCHES = [
  ['essentialDignity', 'Essential Dignity', 'essential_dignity', 'A planet in a sign it rules or is exalted in counts 15 % more; in the sign of its detriment or fall, 15 % less.'],
  ['houseRulership', 'House Rulership', 'house_rulership', "The ruler of your rising sign counts 20 % more, and the ruler of the category's house (career 10th, love 7th, health 6th, home 4th, wellbeing 5th, wealth 2nd) 10 % more."],
  ['eastWestAsymmetry', 'East–West Asymmetry', null, 'Rising lines weigh a little more in the eastern hemisphere, setting lines in the western.'],
  ['retrogradeModifier', 'Retrograde Modifier', 'retrograde_modifier', 'A planet that was retrograde at birth counts 10 % less.'],
  ['natalAspects', 'Aspect Integration', 'natal_aspects', "Each trine or sextile a planet makes in your chart (within 6°) raises its lines' benefit by 3 %, each square or opposition lowers it by 3 %, up to 15 % either way."],
  ['paranSynergy', 'Paran Synergy', 'paran_synergy', "Places within a degree of latitude of one of your parans gain (or lose) by the two planets' ratings."],
  ['timingFactor', 'Timing Factor', 'timing_factor', "A planet whose line in today's sky passes within reach of a place counts 10 % more there."],
  ['aspectLinesEnabled', 'Aspect Lines', null, 'Score the aspect lines as well as the planetary lines.'],
] as const;

const SLIDERS = [
  ['adventureFactor', 'Adventure', 'Near & Known', 'Far & Unknown'],
  ['materialFactor', 'Focus', 'Spiritual', 'Material'],
  ['stabilityPreference', 'Stability', 'Embrace Tension', 'Seek Harmony'],
] as const;

export function ScoutSettings({ settings, store, applied }: { settings: Settings; store: SettingsStore; applied?: readonly ChartModule[] }) {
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
        {SWITCHES.map(([name, label, module, help]) => {
          const missing = module !== null && applied !== undefined && settings[name] && !applied.includes(module);
          return (
            <label key={name} title={help}>
              <input type="checkbox" role="switch" checked={settings[name]} aria-description={missing ? `${help} Not applied: the chart data it needs is not available.` : help} onChange={(e) => store.setSwitch(name, e.target.checked)} />
              {label}
              {missing && (
                <small className="scout-unapplied" aria-hidden>
                  no data
                </small>
              )}
            </label>
          );
        })}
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
