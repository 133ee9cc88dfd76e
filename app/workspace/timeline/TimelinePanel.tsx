// A place's timeline: when the moving lines of the birth map (transits, progressions, solar
// arcs) come within the orb of the place over the chosen period, as bars on a time axis. The
// intervals are computed in the engine worker; a bar's hover card gives its facts and a click
// moves the time scrubber to its exact crossing.
import { useMemo, useState } from 'react';
import type { ResolvedBirth } from '../../birth/instant';
import { engineClient } from '../../engine/engineBridge';
import { useAsyncResult } from '../../shared/useAsyncResult';
import { useEscape } from '../../shared/escape';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';
import { buildTimeline, intervalCard, type PlaceTimelineInterval } from './timeline';
import { dateToJulianDate as dateToJd, julianDateToDate as jdToDate } from '../../birth/instant';
import { timelineTechniqueHeading } from '../../shared/lineTechniques';
import './timeline.css';

/** The default orb, as the place analysis takes it. */
export const TIMELINE_ORB_KM = 500;
export const TIMELINE_PERIODS: readonly { years: number; label: string }[] = [
  { years: 1, label: '1 year' },
  { years: 5, label: '5 years' },
  { years: 10, label: '10 years' },
  { years: 25, label: '25 years' },
];
const DEFAULT_YEARS = 5;

export interface TimelinePanelProps {
  place: { lat: number; lng: number; name: string };
  birth: ResolvedBirth | null;
  onClose: () => void;
  /** a bar clicked: the scrubber to the interval's exact crossing, by its technique */
  onGoTo: (moment: Date, technique: string) => void;
  /** the period's start (today, unless a test gives another) */
  now?: Date;
}

export function TimelinePanel({ place, birth, onClose, onGoTo, now }: TimelinePanelProps) {
  useEscape(onClose);
  const [years, setYears] = useState(DEFAULT_YEARS);
  const [hovered, setHovered] = useState<PlaceTimelineInterval | null>(null);
  const period = useMemo(() => {
    const d = now ?? new Date();
    const from = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate()));
    const to = new Date(Date.UTC(from.getUTCFullYear() + years, from.getUTCMonth(), from.getUTCDate()));
    return { fromJd: dateToJd(from), toJd: dateToJd(to) };
  }, [now, years]);
  const result = useAsyncResult(
    async () => {
      if (!birth) return null;
      const c = await engineClient();
      const t = c ? await c.calculatePlaceTimeline(birth, place.lat, place.lng, period.fromJd, period.toJd, TIMELINE_ORB_KM) : undefined;
      if (!t) throw new Error('The timeline could not be computed.');
      return t;
    },
    [birth, place.lat, place.lng, period.fromJd, period.toJd],
  );
  const view = useMemo(() => (result.value ? buildTimeline(result.value.intervals, period.fromJd, period.toJd) : null), [result.value, period]);
  const card = hovered ? intervalCard(hovered) : null;

  return (
    <section className="panel timeline-panel" role="dialog" aria-label="Timeline" data-view="timeline-panel" data-busy={result.pending ? 'true' : 'false'}>
      <div className="row">
        <h2>Timeline of {place.name}</h2>
        <button type="button" className="ghost-button" aria-label="Close timeline" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </div>
      <p className="hint">
        When a moving line of your map comes within {TIMELINE_ORB_KM} km of {place.name}: transits of the slow bodies, progressions and solar arcs.
      </p>
      <div className="timeline-periods" role="group" aria-label="Period">
        {TIMELINE_PERIODS.map((p) => (
          <button key={p.years} type="button" className="timeline-chip" aria-pressed={p.years === years} onClick={() => setYears(p.years)}>
            {p.label}
          </button>
        ))}
      </div>
      {!birth && <p className="hint">Enter your birth data to see the timeline.</p>}
      {result.pending && (
        <p className="hint timeline-busy" role="status">
          <span className="spinner" aria-hidden /> Computing the timeline…
        </p>
      )}
      {result.error !== undefined && (
        <p className="error" role="alert">
          The timeline could not be computed.
        </p>
      )}
      {view && !result.pending && (
        <>
          {view.rows.length > 0 &&
            // the card's place is kept while no bar is pointed at, so the bars never move under the pointer
            (card ? (
              <div className="timeline-card" role="tooltip" data-view="timeline-card">
                <strong>{card.title}</strong>
                <dl>
                  {card.facts.map(([k, v]) => (
                    <div key={k}>
                      <dt>{k}</dt>
                      <dd>{v}</dd>
                    </div>
                  ))}
                </dl>
              </div>
            ) : (
              <div className="timeline-card timeline-card-idle">
                <span className="hint">Point at a bar for its dates; click it to see the map on its exact date.</span>
              </div>
            ))}
          {view.rows.length === 0 ? (
            <p className="hint" data-view="timeline-empty">
              No moving line comes within {TIMELINE_ORB_KM} km of {place.name} in this period.
            </p>
          ) : (
            <div className="timeline-chart" data-view="timeline-chart" data-unit={view.unit}>
              <ul className="timeline-rows" aria-label="Intervals">
                {view.rows.map((row, i) => (
                  <li key={row.key} className="timeline-row" aria-label={row.label}>
                    {row.technique !== view.rows[i - 1]?.technique && (
                      <span className="timeline-heading" aria-hidden>
                        {timelineTechniqueHeading(row.technique)}
                      </span>
                    )}
                    <span className="timeline-label" title={row.label}>
                      <span className="timeline-swatch" style={{ background: row.color }} aria-hidden />
                      <span className="timeline-name">{row.body}</span>
                    </span>
                    <span className="timeline-track">
                      {row.bars.map((bar) => {
                        const c = intervalCard(bar.interval);
                        const exactText = c.facts.find(([k]) => k === 'Exact')![1];
                        return (
                          <button
                            key={bar.interval.startJd}
                            type="button"
                            className="timeline-bar"
                            data-view="timeline-bar"
                            data-exact-jd={bar.interval.exactJd}
                            data-technique={bar.interval.technique}
                            aria-label={`${c.title}, exact ${exactText}`}
                            style={{ left: `${bar.left * 100}%`, width: `${bar.width * 100}%`, background: row.color }}
                            onMouseEnter={() => setHovered(bar.interval)}
                            onMouseLeave={() => setHovered(null)}
                            onFocus={() => setHovered(bar.interval)}
                            onBlur={() => setHovered(null)}
                            onClick={() => onGoTo(jdToDate(bar.interval.exactJd), bar.interval.technique)}
                          >
                            <span className="timeline-exact" style={{ left: `${bar.width > 0 ? ((bar.exact - bar.left) / bar.width) * 100 : 0}%` }} aria-hidden />
                          </button>
                        );
                      })}
                    </span>
                  </li>
                ))}
              </ul>
              <div className="timeline-axis" aria-hidden>
                <span className="timeline-label" />
                <span className="timeline-track">
                  {view.ticks.map((t) => (
                    <span key={t.at} className="timeline-tick" style={{ left: `${t.at * 100}%` }}>
                      {t.label}
                    </span>
                  ))}
                </span>
              </div>
            </div>
          )}
        </>
      )}
    </section>
  );
}
