// The "Compatible Spots" panel: the analysis's places as cards, the purpose (mode) menu, the
// country filter, and the partner's menu (switch, edit, remove).
import { useEffect, useMemo, useState } from 'react';
import { GLYPH_FONT, planetColor, planetDisplayName, planetGlyph, withAlpha } from '../../shared/bodies';
import { useEscape } from '../../shared/escape';
import type { BirthChart } from '../store/types';
import { DUO_MODES, modeInfo, SPOT_CITY_KM, type CompatibilityAnalysis, type CompatibleLocation, type DuoMode, type SpotLine } from './analysis';
import { placeText } from './partnerStore';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';

export interface CompatibilityPanelProps {
  analysis: CompatibilityAnalysis | null;
  mode: DuoMode;
  onModeChange: (mode: DuoMode) => void;
  onLocationZoom: (lat: number, lng: number, name: string) => void;
  onLocationCityInfo: (lat: number, lng: number, name: string) => void;
  onClose: () => void;
  onEditPartner: () => void;
  onClearPartner: () => void;
  onSelectPartner?: (chart: BirthChart) => void;
  savedCharts: BirthChart[];
  currentPartnerId?: string | undefined;
  isLoading: boolean;
  /** why the analysis failed, shown in place of the spots */
  error?: string | null;
  person1Name?: string;
  person2Name?: string;
  isMobile?: boolean;
}

const ALL = 'all';

/** The flag of a two-letter country code (regional indicator letters). */
export const flagOf = (code: string): string =>
  /^[A-Za-z]{2}$/.test(code) ? String.fromCodePoint(...[...code.toUpperCase()].map((c) => 0x1f1e6 + c.charCodeAt(0) - 65)) : '';

/** The countries of the places, by name, when they span more than one. */
export function countriesOf(places: readonly CompatibleLocation[]): { code: string; name: string }[] {
  const byName = new Map<string, string>();
  for (const p of places) if (p.country) byName.set(p.country, p.countryCode ?? '');
  return [...byName].map(([name, code]) => ({ name, code })).sort((a, b) => a.name.localeCompare(b.name));
}

export const placeName = (l: CompatibleLocation): string => (l.cityName ? `${l.cityName}${l.country ? `, ${l.country}` : ''}` : 'Unknown Location');

/** A line as the cards name it: the body in full and the angle ("North Node ASC"). */
export const lineLabel = (l: { planet: string; lineType: string }): string => `${planetDisplayName(l.planet)} ${l.lineType}`;

/** The rule that decides which places are listed, in plain words. */
export const SPOT_RULE = `Only places within ${SPOT_CITY_KM} km of a town or city are listed, so you can go there.`;

export function CompatibilityPanel({
  analysis,
  mode,
  onModeChange,
  onLocationZoom,
  onLocationCityInfo,
  onClose,
  onEditPartner,
  onClearPartner,
  onSelectPartner,
  savedCharts,
  currentPartnerId,
  isLoading,
  error = null,
  person1Name = 'You',
  person2Name = 'Partner',
  isMobile = false,
}: CompatibilityPanelProps) {
  const [menu, setMenu] = useState<'mode' | 'partner' | null>(null);
  const [country, setCountry] = useState(ALL);
  useEscape(() => (menu ? setMenu(null) : onClose()));
  // a new analysis shows all its countries again
  useEffect(() => setCountry(ALL), [analysis]);

  const places = analysis?.topLocations ?? [];
  const countries = useMemo(() => countriesOf(places), [places]);
  const shown = country === ALL ? places : places.filter((p) => p.country === country);
  const others = savedCharts.filter((c) => c.id !== currentPartnerId);
  const info = modeInfo(mode);

  const body = (
    <div className="duo-body" data-view="duo-body">
      {error && !isLoading ? (
        <div className="duo-empty" role="alert">
          <h3>Compatible spots unavailable</h3>
          <p className="hint">{error}. Change the purpose or the partner to try again.</p>
        </div>
      ) : isLoading || !analysis ? (
        <ul className="duo-places" aria-label="Loading compatible spots" aria-busy="true">
          {Array.from({ length: 5 }, (_, i) => (
            <li key={i} className="duo-card skeleton" aria-hidden />
          ))}
        </ul>
      ) : places.length === 0 ? (
        <div className="duo-empty">
          <h3>No intersections found</h3>
          <p className="hint">Your astrocartography lines don't cross near a town or city at the moment. Try adjusting birth data or exploring different line types.</p>
          <p className="hint" data-view="duo-rule">{SPOT_RULE}</p>
        </div>
      ) : shown.length === 0 ? (
        <div className="duo-empty">
          <h3>No locations in {country}</h3>
          <p className="hint">No compatible locations found in this country. Try selecting a different country or "All Countries".</p>
        </div>
      ) : (
        <>
          <p className="hint" data-view="duo-count">
            {country === ALL ? `${places.length} destinations` : `${shown.length} of ${places.length} destinations`}
          </p>
          <p className="hint" data-view="duo-rule">{SPOT_RULE}</p>
          <ol className="duo-places" aria-label="Compatible spots">
            {shown.map((l) => (
              <PlaceCard key={`${l.lat},${l.lng}`} rank={places.indexOf(l) + 1} place={l} onZoom={onLocationZoom} onCityInfo={onLocationCityInfo} />
            ))}
          </ol>
        </>
      )}
    </div>
  );
  if (isMobile) return body;

  return (
    <section className="panel duo-panel" role="region" aria-label="Compatible Spots" data-view="compatibility-panel" data-mode={mode}>
      <header className="duo-header">
        <span className="duo-icon" aria-hidden>
          ♥
        </span>
        <div className="duo-title">
          <h2>Compatible Spots</h2>
          {others.length > 0 && onSelectPartner ? (
            <div className="duo-menu-host">
              <button type="button" className="link-button" aria-haspopup="menu" aria-expanded={menu === 'partner'} onClick={() => setMenu(menu === 'partner' ? null : 'partner')}>
                {person1Name} + {person2Name}
              </button>
              {menu === 'partner' && (
                <div className="duo-menu" role="menu" aria-label="Partner">
                  <p className="hint">Switch Partner</p>
                  {others.map((c) => (
                    <button
                      key={c.id}
                      type="button"
                      role="menuitem"
                      onClick={() => {
                        setMenu(null);
                        onSelectPartner(c);
                      }}
                    >
                      {c.name} <span className="hint">{placeText(c.city_name, c.latitude, c.longitude)}</span>
                    </button>
                  ))}
                  <button type="button" role="menuitem" onClick={() => (setMenu(null), onEditPartner())}>
                    Edit Current Partner
                  </button>
                  <button type="button" role="menuitem" className="danger" onClick={() => (setMenu(null), onClearPartner())}>
                    Remove Partner
                  </button>
                </div>
              )}
            </div>
          ) : (
            <p className="duo-names">
              {person1Name} + {person2Name}{' '}
              <button type="button" className="link-button" onClick={onEditPartner}>
                Edit partner
              </button>{' '}
              <button type="button" className="link-button danger" onClick={onClearPartner}>
                Remove partner
              </button>
            </p>
          )}
        </div>
        <button type="button" className="ghost-button" aria-label="Close Compatible Spots" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      <div className="duo-controls row">
        <div className="duo-menu-host">
          <button type="button" className="ghost-button" aria-haspopup="menu" aria-expanded={menu === 'mode'} aria-label={`Mode: ${info.label}`} onClick={() => setMenu(menu === 'mode' ? null : 'mode')}>
            <span aria-hidden>{info.glyph}</span> {info.label}
          </button>
          {menu === 'mode' && (
            <div className="duo-menu" role="menu" aria-label="Mode">
              {DUO_MODES.map((m) => (
                <button
                  key={m.key}
                  type="button"
                  role="menuitemradio"
                  aria-checked={m.key === mode}
                  onClick={() => {
                    setMenu(null);
                    if (m.key !== mode) onModeChange(m.key);
                  }}
                >
                  <span className="duo-mode-title"><span aria-hidden>{m.glyph}</span> <strong>{m.label}</strong></span>
                  <span className="hint">{m.description}</span>
                </button>
              ))}
            </div>
          )}
        </div>
        {countries.length > 1 && (
          <select aria-label="Country" value={country} onChange={(e) => setCountry(e.target.value)}>
            <option value={ALL}>All Countries</option>
            {countries.map((c) => (
              <option key={c.name} value={c.name}>
                {flagOf(c.code)} {c.name}
              </option>
            ))}
          </select>
        )}
      </div>
      {body}
    </section>
  );
}

const RANK_CLASS = ['gold', 'silver', 'bronze'];

function Chip({ line }: { line: SpotLine }) {
  const color = planetColor(line.planet);
  return (
    <span className="duo-chip" style={{ color, background: withAlpha(color, 0.16) }}>
      <span aria-hidden style={{ fontFamily: GLYPH_FONT }}>{planetGlyph(line.planet)}</span> {lineLabel(line)}
    </span>
  );
}

function PlaceCard({
  rank,
  place,
  onZoom,
  onCityInfo,
}: {
  rank: number;
  place: CompatibleLocation;
  onZoom: (lat: number, lng: number, name: string) => void;
  onCityInfo: (lat: number, lng: number, name: string) => void;
}) {
  const name = placeName(place);
  const coords = `${place.lat.toFixed(4)}°, ${place.lng.toFixed(4)}°`;
  const zoomName = place.cityName ?? `${place.lat.toFixed(2)}°, ${place.lng.toFixed(2)}°`;
  return (
    <li className="duo-card" data-score={place.combinedScore} data-lat={place.lat} data-lng={place.lng}>
      <div
        className="duo-card-main"
        role="button"
        tabIndex={0}
        aria-label={`${rank}. ${name}, score ${place.combinedScore}`}
        onClick={() => onZoom(place.lat, place.lng, zoomName)}
        onKeyDown={(e) => (e.key === 'Enter' || e.key === ' ') && (e.preventDefault(), onZoom(place.lat, place.lng, zoomName))}
      >
        <div className="row">
          <span className={`duo-rank ${RANK_CLASS[rank - 1] ?? ''}`}>{rank === 1 ? `🏆 ${rank}` : rank}</span>
          <strong className="duo-name" title={name}>{name}</strong>
          <span className="duo-score" data-view="duo-score">
            {place.combinedScore}
          </span>
        </div>
        <a
          className="hint duo-coords"
          href={`https://www.google.com/maps?q=${place.lat},${place.lng}`}
          target="_blank"
          rel="noopener noreferrer"
          title="Open in Google Maps"
          onClick={(e) => e.stopPropagation()}
        >
          {coords}
        </a>
        <div className="duo-lines">
          <span>You:</span>
          {place.person1Lines.slice(0, 3).map((l) => (
            <Chip key={`${l.planet}${l.lineType}`} line={l} />
          ))}
        </div>
        <div className="duo-lines">
          <span>Partner:</span>
          {place.person2Lines.slice(0, 3).map((l) => (
            <Chip key={`${l.planet}${l.lineType}`} line={l} />
          ))}
        </div>
        {place.themes.length > 0 && (
          <div className="duo-themes">
            {place.themes.map((t) => (
              <span key={t} className="duo-theme">
                {t}
              </span>
            ))}
          </div>
        )}
        <p className="duo-text">{place.interpretation}</p>
      </div>
      <button type="button" className="ghost-button" onClick={() => onCityInfo(place.lat, place.lng, zoomName)}>
        View City Info
      </button>
    </li>
  );
}
