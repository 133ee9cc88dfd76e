// The scout panel: the overall list and the six categories as tabs, the country, nature and
// view filters, the population tier, and the run's progress. Choosing a city hands it to the
// workspace (fly there, open its card).
import { useEffect, useMemo, useState } from 'react';
import { countryName } from '../../shared/countries';
import { onTabListKeyDown, tabPanelProps, tabProps } from '../../shared/tabs';
import { CATEGORIES, CATEGORY_LABELS } from '../../scout/types';
import { scoutSettings } from '../../scout/settings';
import { TIERS } from '../../scout/tiers';
import { ScoutSettings } from './ScoutSettings';
import { setPopulationTier, type ScoutState } from './useScout';
import './scout.css';
import {
  ALL_COUNTRIES,
  countriesOf,
  EMPTY_HINT,
  EMPTY_TITLE,
  groupByCountry,
  OVERALL_CAPTION,
  PROVISIONAL_CAPTIONS,
  provisionalStep,
  rowsFor,
  type NatureFilter,
  type ScoutRow,
  type ScoutTab,
  type ViewFilter,
} from './panelModel';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';

const TABS: { tab: ScoutTab; label: string }[] = [{ tab: 'overall', label: 'Overall' }, ...CATEGORIES.map((c) => ({ tab: c, label: CATEGORY_LABELS[c] }))];

// While the workers start (no percent yet), a provisional bar rises toward 85 % with local captions.
function useProvisional(active: boolean) {
  const [value, setValue] = useState(0);
  const [caption, setCaption] = useState(0);
  useEffect(() => {
    if (!active) {
      setValue(0);
      setCaption(0);
      return;
    }
    const bar = setInterval(() => setValue(provisionalStep), 200);
    const text = setInterval(() => setCaption((c) => (c + 1) % PROVISIONAL_CAPTIONS.length), 2500);
    return () => {
      clearInterval(bar);
      clearInterval(text);
    };
  }, [active]);
  return { value, caption: PROVISIONAL_CAPTIONS[caption]! };
}

export function ScoutPanel({
  state,
  tab,
  onTab,
  nature,
  onNature,
  onChoose,
  onClose,
}: {
  state: ScoutState;
  tab: ScoutTab;
  onTab: (t: ScoutTab) => void;
  nature: NatureFilter;
  onNature: (n: NatureFilter) => void;
  onChoose: (row: ScoutRow) => void;
  onClose: () => void;
}) {
  const { progress, results, tier, settings } = state;
  const [country, setCountry] = useState<string | null>(null);
  const [view, setView] = useState<ViewFilter>('top');
  const [settingsOpen, setSettingsOpen] = useState(false);
  const countries = useMemo(() => countriesOf(results, tab).sort((a, b) => countryName(a).localeCompare(countryName(b))), [results, tab]);
  const rows = useMemo(() => rowsFor(results, tab, nature, country, settings.stabilityPreference), [results, tab, nature, country, settings.stabilityPreference]);
  const running = progress.phase === 'computing' || progress.phase === 'initializing';
  const provisional = useProvisional(running && progress.overallPercent === 0);
  const ready = tab === 'overall' ? !!results.overall : !!results.categories[tab];

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  useEffect(() => setCountry(null), [tab]);

  const row = (r: ScoutRow, i: number) => (
    <li key={`${r.name}-${r.country}-${i}`}>
      <button type="button" className={`scout-row scout-${r.nature}`} onClick={() => onChoose(r)} data-view="scout-city" data-population={r.population}>
        <span className="scout-rank">{i + 1}</span>
        <span className="scout-name">
          <strong>{r.name}</strong>
          <small>
            {[r.admin1, countryName(r.country)].filter(Boolean).join(', ')}
            {r.detail ? ` · ${r.detail}` : ''}
          </small>
        </span>
        <span className="scout-score" aria-label={`score ${r.score}`}>
          {r.score}
        </span>
      </button>
    </li>
  );

  return (
    <section className="panel scout-panel" data-view="scout-panel" role="region" aria-labelledby="scout-title" data-phase={progress.phase} data-backend={state.backend ?? 'cache'}>
      <header className="row">
        <h2 id="scout-title">Scout</h2>
        <button type="button" className="ghost-button" aria-expanded={settingsOpen} aria-controls="scout-settings" onClick={() => setSettingsOpen((o) => !o)}>
          Settings
        </button>
        <button type="button" className="ghost-button" aria-label="Close" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      {settingsOpen && (
        <div id="scout-settings">
          <ScoutSettings settings={settings} store={scoutSettings()} applied={state.modulesApplied} />
        </div>
      )}
      <div role="tablist" aria-label="Scout lists" className="scout-tabs" onKeyDown={onTabListKeyDown}>
        {TABS.map((t) => (
          <button key={t.tab} type="button" {...tabProps('scout', t.tab, tab === t.tab)} onClick={() => onTab(t.tab)}>
            {t.label}
          </button>
        ))}
      </div>
      {/* the chosen list with its filters and the run's progress */}
      <div {...tabPanelProps('scout', tab)} className="scout-tabpanel">
      <div className="scout-filters">
        <label>
          <span className="sr-only">Population</span>
          <select aria-label="Population" value={tier} onChange={(e) => setPopulationTier(e.target.value as typeof tier)}>
            {TIERS.map((t) => (
              <option key={t.tier} value={t.tier}>
                {t.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span className="sr-only">Country</span>
          <select aria-label="Country" value={country ?? ''} onChange={(e) => setCountry(e.target.value || null)}>
            <option value="">{ALL_COUNTRIES}</option>
            {countries.map((c) => (
              <option key={c} value={c}>
                {countryName(c)}
              </option>
            ))}
          </select>
        </label>
        <div role="group" aria-label="Nature" className="segmented">
          <button type="button" aria-pressed={nature === 'beneficial'} onClick={() => onNature('beneficial')}>
            Good
          </button>
          <button type="button" aria-pressed={nature === 'challenging'} onClick={() => onNature('challenging')}>
            Avoid
          </button>
        </div>
        <div role="group" aria-label="View" className="segmented">
          <button type="button" aria-pressed={view === 'top'} onClick={() => setView('top')}>
            Top
          </button>
          <button type="button" aria-pressed={view === 'countries'} onClick={() => setView('countries')}>
            Countries
          </button>
        </div>
      </div>
      {running && (
        <div className="scout-progress" role="status" data-view="scout-progress">
          <progress max={100} value={progress.overallPercent > 0 ? progress.overallPercent : provisional.value} />
          <small>{progress.overallPercent > 0 ? `${progress.currentCategory ? `${progress.currentCategory}: ` : ''}${progress.detail}` : provisional.caption}</small>
        </div>
      )}
      {progress.phase === 'error' && progress.error && (
        <p className="error" role="alert">
          {progress.error}
        </p>
      )}
      {tab === 'overall' && <p className="hint">{OVERALL_CAPTION}</p>}
      {rows.length === 0 ? (
        ready || !running ? (
          <div className="empty" data-view="scout-empty">
            <strong>{EMPTY_TITLE}</strong>
            <p>{EMPTY_HINT}</p>
          </div>
        ) : null
      ) : view === 'top' ? (
        <ol className="scout-list" aria-label={`${TABS.find((t) => t.tab === tab)!.label} cities`}>
          {rows.map(row)}
        </ol>
      ) : (
        <div className="scout-countries">
          {groupByCountry(rows).map((g) => (
            <section key={g.country} aria-label={countryName(g.country)}>
              <h3>
                {countryName(g.country)} <small>({g.rows.length})</small>
              </h3>
              <ol className="scout-list">{g.rows.map(row)}</ol>
            </section>
          ))}
        </div>
      )}
      </div>
    </section>
  );
}
