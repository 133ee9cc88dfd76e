// The analysis panels: the lines that touch a place (distances, scores, levels, texts) and the
// lines inside a drawn zone.
import { useEscape } from '../shared/escape';
import { useInk } from '../shared/theme';
import './interpretation.css';
import { levelInfo, planetDisplayName } from './catalogue';
import { analysisTitle, type LineInfluence, type LocationAnalysis, type ZoneAnalysis } from './analysis';
import { Icon } from '../shared/icons';
import { X } from 'lucide-react';
import type { NearStarParan } from '../lines/stars';

export interface AnalysisPanelProps {
  analysis: LocationAnalysis;
  /** the place's name, when it is a chosen city */
  placeName?: string | undefined;
  /** the place's timeline of moving lines */
  onTimeline?: (lat: number, lng: number) => void;
  onClose: () => void;
  /** the drawn stars' parans within a degree of the place's latitude, nearest first */
  starParans?: readonly NearStarParan[];
}

const influenceName = (l: LineInfluence) =>
  l.type === 'aspect' ? `${planetDisplayName(l.planet)} ${l.aspectType ?? ''} to ${l.lineType}` : `${planetDisplayName(l.planet)} ${l.lineType}`;

export function AnalysisPanel({ analysis, placeName, onTimeline, onClose, starParans = [] }: AnalysisPanelProps) {
  useEscape(onClose);
  const ink = useInk();
  const title = analysisTitle(analysis.latitude, analysis.longitude);
  return (
    <section className="panel analysis-panel" role="dialog" aria-label={`Location Analysis ${title}`} data-view="location-analysis" data-line-count={analysis.lines.length}>
      <header className="row">
        <h2>{placeName ? `${placeName} (${title})` : title}</h2>
        <button type="button" className="ghost-button" aria-label="Close analysis" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      <p className="aggregate">
        Overall score <b data-view="aggregate-score">{analysis.aggregateScore}</b>
        {analysis.dominantPlanets.length > 0 && <span className="hint"> · Dominant: {analysis.dominantPlanets.map(planetDisplayName).join(', ')}</span>}
      </p>
      <p className="card-block interpretation" data-view="overall-interpretation">
        {analysis.overallInterpretation}
      </p>
      {onTimeline && (
        <button type="button" className="ghost-button" onClick={() => onTimeline(analysis.latitude, analysis.longitude)}>
          Timeline
        </button>
      )}
      {analysis.lines.length > 0 && (
        <ul role="list" aria-label="Lines at this location" className="influence-list">
          {analysis.lines.map((l, i) => {
            const level = levelInfo(l.influenceLevel)!;
            const name = influenceName(l);
            return (
              <li key={`${name}-${i}`} className="influence" aria-label={`${name}: score ${l.influenceScore}`} data-score={l.influenceScore} data-level={l.influenceLevel}>
                <div className="row">
                  <span className="swatch" aria-hidden style={{ background: l.color }} />
                  <b className="influence-name">{name}</b>
                  <span className="level-badge" style={{ background: level.color }}>{level.analysisLabel}</span>
                  <b className="score" style={{ color: ink(level.color) }}>{l.influenceScore}</b>
                </div>
                <span className="score-bar" aria-hidden>
                  <span style={{ width: `${l.influenceScore}%`, background: level.color }} />
                </span>
                <p className="hint">
                  {l.distance} km from line{l.distanceFromZenith != null ? ` · ${l.distanceFromZenith} km from zenith` : ''}
                </p>
                <p>{l.interpretation}</p>
              </li>
            );
          })}
        </ul>
      )}
      {starParans.length > 0 && <StarParanList parans={starParans} />}
    </section>
  );
}

const latitudeText = (lat: number) => `${Math.abs(lat).toFixed(2)}°${lat >= 0 ? 'N' : 'S'}`;

// Each star paran with its pair of angles: "Regulus MC / Sun ASC".
function StarParanList({ parans }: { parans: readonly NearStarParan[] }) {
  return (
    <section className="card-block" aria-label="Star parans" data-view="star-parans">
      <h3>Star parans within 1° of latitude</h3>
      <ul role="list" aria-label="Star parans at this latitude" className="influence-list">
        {parans.map((p) => {
          const name = `${planetDisplayName(p.planet1)} ${p.angle1} / ${planetDisplayName(p.planet2)} ${p.angle2}`;
          return (
            <li key={`${name}-${p.latitude}`} className="influence" aria-label={name}>
              <b className="influence-name">{name}</b>
              <p className="hint">
                at {latitudeText(p.latitude)} · {p.offsetDeg.toFixed(2)}° from here
              </p>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export interface ZonePanelProps {
  analysis: ZoneAnalysis;
  onClose: () => void;
  onClear: () => void;
}

export function ZonePanel({ analysis, onClose, onClear }: ZonePanelProps) {
  useEscape(onClose);
  const b = analysis.bounds;
  return (
    <section className="panel zone-panel" role="dialog" aria-label="Zone Analysis" data-view="zone-analysis" data-line-count={analysis.linesInZone.length}>
      <header className="row">
        <h2>Zone Analysis</h2>
        <button type="button" className="ghost-button" aria-label="Close zone analysis" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      <p className="hint">
        {analysis.points.length} corners · {b.south.toFixed(2)}° to {b.north.toFixed(2)}°, {b.west.toFixed(2)}° to {b.east.toFixed(2)}° · centre{' '}
        {analysis.center.lat.toFixed(2)}°, {analysis.center.lng.toFixed(2)}°
      </p>
      <p className="card-block" data-view="zone-summary">{analysis.summary}</p>
      {analysis.linesInZone.length > 0 && (
        <ul role="list" aria-label="Lines in this zone" className="zone-lines">
          {analysis.linesInZone.map((l, i) => (
            <li key={`${l.label}-${i}`} data-type={l.type}>
              {l.label}
            </li>
          ))}
        </ul>
      )}
      <button type="button" className="ghost-button" onClick={onClear}>
        Clear Zone
      </button>
    </section>
  );
}
