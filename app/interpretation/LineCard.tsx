// The card of a clicked line: renders the content `lineCard` builds, and lists the cities along
// the line (graded) or, for a paran, the cities near its crossing, from the shipped city list.
import { useMemo, useState } from 'react';
import './interpretation.css';
import { loadCities } from '../places/cities';
import { useEscape } from '../shared/escape';
import { labelOn, useInk } from '../shared/theme';
import { useAsyncResult } from '../shared/useAsyncResult';
import { GLYPH_FONT } from '../shared/bodies';
import { levelInfo } from './catalogue';
import { lineMethodText } from './lineMethod';
import {
  citiesAlongLine,
  cityDistanceText,
  groupCities,
  lineCard,
  nearbyCities,
  type CardLayout,
  type CityAlongLine,
  type GlyphDisc,
  type LineCard as Card,
  type LocalSpaceCard,
  type MansionCard,
  type NearbyCity,
  type ParanCard,
  type PlanetaryCard,
  type SelectedLine,
} from './lineCard';
import { Icon } from '../shared/icons';
import { X } from 'lucide-react';

export interface LineCardProps {
  line: SelectedLine;
  /** the planet's zenith point (MC lines) */
  zenith?: { lat: number; lng: number } | null;
  /** the phone's bottom sheet instead of the compact card */
  layout?: CardLayout;
  onClose: () => void;
  onCityClick?: (lat: number, lng: number, name: string) => void;
  /** the birth-time uncertainty band's half-width where the line was clicked ("±120 km here") */
  bandNote?: string | null;
}

type Lookup<T> = { state: 'loading' } | { state: 'failed' } | { state: 'done'; list: T[] };

/** One lookup per line: a late answer for a line no longer shown is dropped. */
function useCityLookup<T>(key: unknown, run: ((cities: Awaited<ReturnType<typeof loadCities>>) => T[]) | null): Lookup<T> | null {
  // No city list means no cities; a fault while measuring is a failure.
  const lookup = useAsyncResult(() => (run ? loadCities().then(run, () => []) : null), [key]);
  if (lookup.pending) return { state: 'loading' };
  if (lookup.error !== undefined) return { state: 'failed' };
  return lookup.value ? { state: 'done', list: lookup.value } : null;
}

const Disc = ({ d }: { d: GlyphDisc }) => (
  <span className="glyph-disc" aria-hidden style={{ background: d.color, color: labelOn(d.color), fontFamily: GLYPH_FONT }}>
    {d.glyph}
  </span>
);

function CityRows({ cities, planetColor, onCityClick }: { cities: CityAlongLine[]; planetColor: string; onCityClick?: LineCardProps['onCityClick'] }) {
  const ink = useInk();
  return (
    <>
      {groupCities(cities).map((g) => (
        <section key={g.level} className="city-group" aria-label={g.heading}>
          <h4>{g.heading}</h4>
          <ul role="list">
            {g.cities.map((c) => {
              const level = levelInfo(c.influenceLevel)!;
              return (
                <li key={`${c.city.name}-${c.city.lat}-${c.city.lng}`} className="city-row" data-level={c.influenceLevel} data-score={c.influenceScore}>
                  <button type="button" className="city-row-main" onClick={() => onCityClick?.(c.city.lat, c.city.lng, c.city.name)}>
                    <span className="city-name">{c.city.name}</span> <span className="level-badge" style={{ background: level.color }}>{level.label}</span>
                    <span className="hint"> {c.city.country} · {cityDistanceText(c)}</span>
                    <span className="score-bar" aria-hidden>
                      <span style={{ width: `${c.influenceScore}%`, background: level.color }} />
                    </span>
                    <b className="score" style={{ color: ink(c.influenceLevel === 'zenith' ? planetColor : level.color) }}>{c.influenceScore}</b>
                  </button>
                  <a href={`https://www.google.com/maps?q=${c.city.lat},${c.city.lng}`} target="_blank" rel="noreferrer noopener">
                    Open in Google Maps
                  </a>
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </>
  );
}

function CitiesAlong({ card, lookup, onCityClick }: { card: PlanetaryCard; lookup: Lookup<CityAlongLine> | null; onCityClick?: LineCardProps['onCityClick'] }) {
  const [open, setOpen] = useState(true);
  if (!card.cities || !lookup) return null;
  const body =
    lookup.state === 'loading' ? (
      <p className="hint" role="status">Finding cities along line...</p>
    ) : lookup.state === 'failed' ? (
      <p className="error">Failed to load cities</p>
    ) : lookup.list.length === 0 ? (
      <p className="hint">No major cities along this line</p>
    ) : (
      <>
        <p className="hint" data-view="cities-found">{lookup.list.length} found</p>
        <div className="city-scroll">
          <CityRows cities={lookup.list} planetColor={card.planet?.color ?? '#888'} {...(onCityClick ? { onCityClick } : {})} />
        </div>
        <p className="hint legend">
          <b>Zenith:</b> Within 200km of zenith point • <b>Gold:</b> Within 200km of line • <b>Strong:</b> 200-350km
        </p>
      </>
    );
  return (
    <section className="card-block cities-along" aria-label={card.cities.heading}>
      {card.cities.collapsible ? (
        <button type="button" className="section-toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
          {card.cities.heading}
        </button>
      ) : (
        <h3>{card.cities.heading}</h3>
      )}
      {(open || !card.cities.collapsible) && body}
    </section>
  );
}

function PlanetaryBody({ card, lookup, onCityClick }: { card: PlanetaryCard; lookup: Lookup<CityAlongLine> | null; onCityClick?: LineCardProps['onCityClick'] }) {
  const ink = useInk();
  return (
    <>
      {card.planet && (
        <section className="card-block" aria-label={card.planet.name}>
          <h3 style={{ color: ink(card.planet.color) }}>{card.planet.name}</h3>
          <p>{card.planet.keywords}</p>
        </section>
      )}
      {card.angle && (
        <section className="card-block" aria-label={card.angle.name}>
          <h3>{card.angle.name}</h3>
          <p>{card.angle.description}</p>
        </section>
      )}
      {card.aspect && (
        <section className="card-block" aria-label={card.aspect.name}>
          <h3>
            {card.aspect.name} <span className="badge" style={{ background: card.aspect.badgeColor }}>{card.aspect.badge}</span>
          </h3>
          <p>{card.aspect.description}</p>
        </section>
      )}
      {card.interpretation && <p className="card-block interpretation">{card.interpretation}</p>}
      <CitiesAlong card={card} lookup={lookup} {...(onCityClick ? { onCityClick } : {})} />
    </>
  );
}

function ParanBody({ card, lookup, onCityClick }: { card: ParanCard; lookup: Lookup<NearbyCity> | null; onCityClick?: LineCardProps['onCityClick'] }) {
  const ink = useInk();
  return (
    <>
      <p className="card-block">
        {card.planets.map((p, i) => (
          <span key={p.key} style={{ color: ink(p.color) }}>{i > 0 ? ' / ' : ''}{p.name}</span>
        ))}
        {card.latitudeLine && <span className="hint"> {card.latitudeLine}</span>}
      </p>
      <section className="card-block" aria-label={card.explanation.heading}>
        <h3>{card.explanation.heading}</h3>
        <p>{card.explanation.text}</p>
      </section>
      <div className="paran-boxes">
        {card.planets.map((p) => (
          <section key={p.key} className="paran-box" aria-label={p.name}>
            <Disc d={p} />
            <h4 style={{ color: ink(p.color) }}>{p.name}</h4>
            <p>{p.keywords}</p>
            <p className="hint">{p.onAngle}</p>
          </section>
        ))}
      </div>
      {card.combined && <p className="card-block interpretation">{card.combined}</p>}
      {lookup?.state === 'loading' && <p className="hint" role="status">Finding nearby cities...</p>}
      {lookup?.state === 'done' && lookup.list.length > 0 && (
        <section className="card-block" aria-label="Nearby Cities">
          <h3>Nearby Cities</h3>
          <ol role="list">
            {lookup.list.map((c, i) => (
              <li key={`${c.city.name}-${c.city.country}`}>
                <button type="button" className="city-row-main" onClick={() => onCityClick?.(c.city.lat, c.city.lng, c.city.name)}>
                  {i + 1}. {c.city.name}, {c.city.country} · {c.distance} km
                </button>
              </li>
            ))}
          </ol>
        </section>
      )}
    </>
  );
}

function LocalSpaceBody({ card }: { card: LocalSpaceCard }) {
  const ink = useInk();
  return (
    <>
      <section className="card-block" aria-label={card.explanation.heading}>
        <h3>{card.explanation.heading}</h3>
        <p>{card.explanation.text}</p>
        {card.orb && <p className="hint">{card.orb}</p>}
      </section>
      <h3 style={{ color: ink(card.headingColor) }}>
        {card.heading} {card.maximumPower && <span className="badge">Maximum Power</span>}
      </h3>
      {card.azimuth && <p className="hint">{card.azimuth}</p>}
      {card.sections.map((s) => (
        <section key={s.heading} className="card-block" aria-label={s.heading}>
          <h4>{s.heading}</h4>
          <p>{s.text}</p>
        </section>
      ))}
      {card.outerPlanet && (
        <p className="card-block">
          <b>{card.outerPlanet.label}</b> {card.outerPlanet.text}
        </p>
      )}
      {card.notes && (
        <section className="card-block" aria-label={card.notes.heading ?? 'Notes'}>
          {card.notes.heading && <h4>{card.notes.heading}</h4>}
          <p>{card.notes.text}</p>
        </section>
      )}
      <p className="card-block">
        <b>{card.closing.label}</b> {card.closing.text}
      </p>
    </>
  );
}

function MansionBody({ card }: { card: MansionCard }) {
  const ink = useInk();
  return (
    <>
      <h3>
        {card.name}
        {card.quarter != null ? ` Pada ${card.quarter}` : ''}
      </h3>
      {card.span && <p className="hint">{card.span}</p>}
      {card.ruler && (
        <section className="card-block" aria-label={`Ruler ${card.ruler.name}`}>
          <h4 style={{ color: ink(card.ruler.color) }}>Ruled by {card.ruler.name}</h4>
          <p>{card.ruler.keywords}</p>
        </section>
      )}
    </>
  );
}

/** The line card (a named dialog; Escape or the close button closes it). */
export function LineCard({ line, zenith = null, layout = 'compact', onClose, onCityClick, bandNote = null }: LineCardProps) {
  useEscape(onClose);
  const card: Card = useMemo(() => lineCard(line, layout), [line, layout]);
  const alongKey = card.kind === 'planetary' || card.kind === 'aspect' ? line.coords : null;
  const along = useCityLookup<CityAlongLine>(
    alongKey,
    alongKey && alongKey.length >= 2
      ? (cities) => citiesAlongLine(alongKey, cities, { zenith, ...(line.lineType ? { lineType: line.lineType } : {}) })
      : null,
  );
  const crossing = card.kind === 'paran' ? card.crossing : null;
  const near = useCityLookup<NearbyCity>(crossing ? `${crossing[0]},${crossing[1]}` : null, crossing ? (cities) => nearbyCities(crossing, cities) : null);
  const cityClick = onCityClick ? { onCityClick } : {};

  return (
    <section
      className={`panel line-card line-card-${layout}`}
      role="dialog"
      aria-label={card.header.panelTitle}
      data-view="line-card"
      data-kind={card.kind}
    >
      <header className="row">
        <span className="discs">
          {card.header.discs.map((d, i) => (
            <Disc key={i} d={d} />
          ))}
        </span>
        <div className="titles">
          <h2>{layout === 'sheet' ? card.header.panelTitle : card.header.title}</h2>
          <p className="hint">{layout === 'sheet' ? card.header.subtitle : card.header.panelTitle}</p>
        </div>
        {card.header.isTransit && <span className="badge transit">{card.header.badge}</span>}
        <button type="button" className="ghost-button" aria-label="Close line card" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      {bandNote && (
        <p className="hint band-note" data-view="band-width" title="Half-width of the band this line sweeps over the birth time's uncertainty">
          {bandNote}
        </p>
      )}
      {card.kind === 'planetary' && (
        <p className="hint line-method" data-view="line-method">
          {lineMethodText(line)}
        </p>
      )}
      {(card.kind === 'planetary' || card.kind === 'aspect') && <PlanetaryBody card={card} lookup={along} {...cityClick} />}
      {card.kind === 'paran' && <ParanBody card={card} lookup={near} {...cityClick} />}
      {card.kind === 'localSpace' && <LocalSpaceBody card={card} />}
      {card.kind === 'mansion' && <MansionBody card={card} />}
    </section>
  );
}
