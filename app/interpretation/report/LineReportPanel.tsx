// The report and export panel: choose planetary lines and the number of cities per line, then
// download the line report as a PDF; beside it the visible lines as GeoJSON, the scout's
// rankings as CSV and the globe as a PNG image. A dialog on the desktop, a collapsible card on
// a phone.
import { useEffect, useMemo, useState } from 'react';
import type { ResolvedBirth } from '../../birth/instant';
import type { PlanetaryLine, ZenithPoint } from '../../engine/records';
import { LINE_TYPES } from '../../shared/bodies';
import { useEscape } from '../../shared/escape';
import { labelOn, readableOn, TEXT_SURFACE, useTheme } from '../../shared/theme';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { loadCities } from '../../places/cities';
import { planetDisplayName } from '../catalogue';
import { CITY_COUNTS, reportContent, type ReportRequest } from './reportLayout';
import type { ReportMapSource } from './reportMaps';
import { bestReportPlaces, REPORT_TIMELINE_ORB_KM, REPORT_TIMELINE_YEARS, reportTimelines, TIMELINE_FAILED } from './reportTimeline';
import './report.css';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';

export interface ReportExports {
  /** the visible lines as a GeoJSON text; null when there are none */
  linesGeoJson: () => string | null;
  /** the scout's rankings as CSV; null while the scout has none */
  scoutCsv: string | null;
  /** the globe's picture; null without a drawn globe */
  globePng: () => Promise<Blob | null>;
}

export interface LineReportPanelProps {
  planetaryLines: readonly PlanetaryLine[];
  zenithPoints: readonly ZenithPoint[];
  birthDate?: string | null | undefined;
  birthTime?: string | null | undefined;
  birthLocation?: string | null | undefined;
  onClose: () => void;
  isMobile?: boolean;
  exports?: ReportExports;
  /** the birth, for the best places' timeline (the option is offered with it) */
  birth?: ResolvedBirth | null | undefined;
  /** the chart's visible lines and the map view's projection: the report's world and regional maps */
  maps?: ReportMapSource | null | undefined;
  /** the timeline option's first state */
  includeTimeline?: boolean;
  /** builds and saves the report, telling its progress; the studio's own by default (tests pass theirs) */
  saveReport?: (req: ReportRequest, onProgress: (text: string) => void) => Promise<void>;
  /** offers a file for download */
  download?: (data: Blob, filename: string) => void;
  /** the pause before building, so the busy label paints */
  paintDelayMs?: number;
}

const key = (planet: string, lineType: string) => `${planet}|${lineType}`;
export const EMAIL_NOTICE = 'Sending the report by e-mail needs an online service, which this build does not include.';
export const NO_SCOUT_TEXT = 'No scout rankings yet: open Scout and let it rank the cities first.';

/** The planets on offer in the order of the lines, each with its lines by type. */
export function planetRows(lines: readonly PlanetaryLine[]): { planet: string; color: string; byType: Map<string, PlanetaryLine> }[] {
  const rows: { planet: string; color: string; byType: Map<string, PlanetaryLine> }[] = [];
  for (const l of lines) {
    let r = rows.find((x) => x.planet === l.planet);
    if (!r) rows.push((r = { planet: l.planet, color: l.color, byType: new Map() }));
    r.byType.set(l.lineType, l);
  }
  return rows;
}

/** The selected lines in the order they are offered. */
export const selectedLinesOf = (lines: readonly PlanetaryLine[], selection: ReadonlySet<string>): PlanetaryLine[] =>
  lines.filter((l) => selection.has(key(l.planet, l.lineType)));

export const TIMELINE_OPTION = `Include timeline (next ${REPORT_TIMELINE_YEARS} years)`;
export const timelineProgressText = (done: number, total: number, place: string): string => `Computing the timeline of ${place} (${done + 1} of ${total})…`;

/** The studio's report: city list (none when it cannot be loaded), fonts and PDF writer, the
 *  best places' timelines from the engine worker when asked for, then a download. */
export async function saveStudioReport(req: ReportRequest, download: (data: Blob, filename: string) => void, onProgress?: (text: string) => void): Promise<void> {
  const pdf = await import('./reportPdf');
  const [cities, fonts] = await Promise.all([loadCities().catch(() => []), pdf.loadReportFonts()]);
  const now = new Date();
  const content = reportContent(req, cities, now);
  const birth = req.timelineBirth;
  if (birth) {
    const { engineClient } = await import('../../engine/engineBridge');
    const client = await engineClient();
    if (!client) throw new Error(TIMELINE_FAILED);
    content.timelines = await reportTimelines(
      bestReportPlaces(content.lines),
      async (p, fromJd, toJd) => (await client.calculatePlaceTimeline(birth, p.lat, p.lng, fromJd, toJd, REPORT_TIMELINE_ORB_KM))?.intervals,
      now,
      (done, total, place) => onProgress?.(timelineProgressText(done, total, place.name)),
    );
  }
  if (req.maps) {
    const [{ reportMaps }, { loadBaseMap }] = await Promise.all([import('./reportMaps'), import('../../map/flat/FlatMapView')]);
    content.maps = reportMaps(req.maps, bestReportPlaces(content.lines), await loadBaseMap());
  }
  const built = await pdf.buildReportPdf(content, fonts);
  download(new Blob([built.bytes as BlobPart], { type: 'application/pdf' }), built.filename);
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export function LineReportPanel(props: LineReportPanelProps) {
  const { planetaryLines, zenithPoints, onClose, isMobile = false, exports } = props;
  const download = props.download ?? (async (data: Blob, filename: string) => (await import('./exports')).downloadFile(data, filename));
  const [selection, setSelection] = useState<Set<string>>(() => new Set());
  const { theme } = useTheme();
  // a body's colour as a chip's edge or a dot, seen against the panel (3:1, as for any control's edge)
  const edge = (color: string) => readableOn(color, TEXT_SURFACE[theme], 3);
  const [citiesPerLine, setCitiesPerLine] = useState<number>(3);
  const [withTimeline, setWithTimeline] = useState(props.includeTimeline ?? false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const [expanded, setExpanded] = useState(true);
  useEscape(onClose);
  // the phone's card is not modal
  const dialogRef = useDialogFocus<HTMLDivElement>(!isMobile);

  const rows = useMemo(() => planetRows(planetaryLines), [planetaryLines]);
  const count = selectedLinesOf(planetaryLines, selection).length;
  // a selection of lines no longer on offer (a new chart) is dropped
  useEffect(() => setSelection((s) => new Set([...s].filter((k) => planetaryLines.some((l) => key(l.planet, l.lineType) === k)))), [planetaryLines]);

  const toggle = (planet: string, lineType: string) =>
    setSelection((s) => {
      const next = new Set(s);
      const k = key(planet, lineType);
      if (!next.delete(k)) next.add(k);
      return next;
    });

  async function generate() {
    if (count === 0) {
      setMessage({ text: 'Please select at least one line', error: true });
      return;
    }
    setBusy(true);
    setMessage(null);
    try {
      await sleep(props.paintDelayMs ?? 500);
      const req: ReportRequest = {
        birthDate: props.birthDate,
        birthTime: props.birthTime,
        birthLocation: props.birthLocation,
        selectedLines: selectedLinesOf(planetaryLines, selection),
        zenithPoints,
        citiesPerLine,
        timelineBirth: withTimeline && props.birth ? props.birth : null,
        maps: props.maps ?? null,
      };
      const onProgress = (text: string) => setMessage({ text, error: false });
      await (props.saveReport ?? ((r, progress) => saveStudioReport(r, download, progress)))(req, onProgress);
      setMessage({ text: citiesPerLine > 3 ? `Report downloaded with ${citiesPerLine} cities per line!` : 'Report downloaded!', error: false });
    } catch {
      setMessage({ text: 'Failed to generate report', error: true });
    } finally {
      setBusy(false);
    }
  }

  async function exportFile(kind: 'lines' | 'scout' | 'globe') {
    if (!exports) return;
    const { exportFileNames } = await import('./exports');
    const names = exportFileNames(new Date());
    if (kind === 'lines') {
      const text = exports.linesGeoJson();
      if (!text) return setMessage({ text: 'No lines are shown on the globe.', error: true });
      download(new Blob([text], { type: 'application/geo+json' }), names.lines);
      setMessage({ text: `Lines exported as ${names.lines}`, error: false });
    } else if (kind === 'scout') {
      if (!exports.scoutCsv) return setMessage({ text: NO_SCOUT_TEXT, error: true });
      download(new Blob([exports.scoutCsv], { type: 'text/csv' }), names.scout);
      setMessage({ text: `Scout rankings exported as ${names.scout}`, error: false });
    } else {
      const png = await exports.globePng();
      if (!png) return setMessage({ text: 'The globe is not drawn yet.', error: true });
      download(png, names.globe);
      setMessage({ text: `Globe image exported as ${names.globe}`, error: false });
    }
  }

  const selectAll = () => setSelection(new Set(planetaryLines.map((l) => key(l.planet, l.lineType))));
  const chip = (planet: string, lineType: string, color: string) => {
    const on = selection.has(key(planet, lineType));
    return (
      <button
        type="button"
        className={`report-chip${on ? ' on' : ''}`}
        aria-pressed={on}
        aria-label={`${planetDisplayName(planet)} ${lineType}`}
        style={on ? { background: color, borderColor: color, color: labelOn(color), boxShadow: `0 0 8px ${color}` } : { borderColor: edge(color) }}
        onClick={() => toggle(planet, lineType)}
      >
        {on && <span aria-hidden>✓ </span>}
        {lineType}
      </button>
    );
  };
  const generateLabel = busy ? (isMobile ? 'Generating...' : 'Generating Report...') : `Download Report (${count} lines)`;
  const countText = `${count} lines selected`;

  const selectionControls = (
    <div className="report-row">
      <button type="button" className="ghost-button" onClick={selectAll}>
        Select All
      </button>
      <button type="button" className="ghost-button" onClick={() => setSelection(new Set())}>
        Clear
      </button>
      {!isMobile && <span className="report-count">{countText}</span>}
    </div>
  );
  const cityButtons = (
    <div className="report-row" role="group" aria-label={isMobile ? 'Cities per line:' : 'Cities:'}>
      <span>{isMobile ? 'Cities per line:' : 'Cities:'}</span>
      {CITY_COUNTS.map((n) => (
        <button key={n} type="button" className={`report-count-button${citiesPerLine === n ? ' on' : ''}`} aria-pressed={citiesPerLine === n} onClick={() => setCitiesPerLine(n)}>
          {isMobile ? `${n} cities` : n}
        </button>
      ))}
    </div>
  );
  const timelineOption = props.birth && (
    <label className="report-option">
      <input type="checkbox" checked={withTimeline} onChange={(e) => setWithTimeline(e.target.checked)} />
      {TIMELINE_OPTION}
    </label>
  );
  const exportBlock = exports && (
    <section className="report-exports" aria-label="Export Data">
      <h3>Export Data</h3>
      <div className="report-row">
        <button type="button" className="ghost-button" onClick={() => void exportFile('lines')}>
          Lines (GeoJSON)
        </button>
        <button type="button" className="ghost-button" disabled={!exports.scoutCsv} onClick={() => void exportFile('scout')}>
          Scout Rankings (CSV)
        </button>
        <button type="button" className="ghost-button" onClick={() => void exportFile('globe')}>
          Globe Image (PNG)
        </button>
      </div>
      {!exports.scoutCsv && <p className="hint" data-view="report-no-scout">{NO_SCOUT_TEXT}</p>}
    </section>
  );
  const status = message && (
    <p className={message.error ? 'report-message error' : 'report-message'} role="status" data-view="report-message">
      {message.text}
    </p>
  );
  const generateButton = (
    <button type="button" className="solid-button report-generate" disabled={count === 0 || busy} onClick={() => void generate()}>
      {generateLabel}
    </button>
  );

  if (isMobile) {
    return (
      <section className="panel report-card" aria-label="Export Report" data-view="report-panel">
        <button type="button" className="report-card-header" aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
          <strong>Export Report</strong>
          <span className="hint">{countText}</span>
        </button>
        {expanded && (
          <>
            {selectionControls}
            {rows.map((r) => (
              <div key={r.planet} className="report-row">
                <span className="report-dot" style={{ background: edge(r.color) }} aria-hidden />
                <span className="report-planet">{planetDisplayName(r.planet)}</span>
                {LINE_TYPES.filter((t) => r.byType.has(t)).map((t) => (
                  <span key={t}>{chip(r.planet, t, r.color)}</span>
                ))}
              </div>
            ))}
            {cityButtons}
            {timelineOption}
            <p className="hint">{EMAIL_NOTICE}</p>
            {generateButton}
            {status}
            {exportBlock}
            <button type="button" className="ghost-button" onClick={onClose}>
              Cancel
            </button>
          </>
        )}
      </section>
    );
  }

  return (
    <div className="modal-backdrop" role="presentation" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={dialogRef} className="modal report-dialog" role="dialog" aria-modal="true" aria-labelledby="report-title" data-view="report-panel">
        <header className="report-header">
          <span className="report-icon" aria-hidden>
            🗎
          </span>
          <div>
            <h2 id="report-title">Export Report</h2>
            <p className="hint">Select planetary lines to include</p>
          </div>
          <button type="button" className="ghost-button" aria-label="Close" onClick={onClose}>
            <Icon icon={X} />
          </button>
        </header>
        {selectionControls}
        <table className="report-grid">
          <thead>
            <tr>
              <th scope="col">Planet</th>
              {LINE_TYPES.map((t) => (
                <th key={t} scope="col">
                  {t}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.planet}>
                <th scope="row">
                  <span className="report-dot" style={{ background: edge(r.color) }} aria-hidden />
                  {planetDisplayName(r.planet)}
                </th>
                {LINE_TYPES.map((t) => (
                  <td key={t}>{r.byType.has(t) ? chip(r.planet, t, r.color) : null}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        {cityButtons}
        {timelineOption}
        <p className="hint">{EMAIL_NOTICE}</p>
        {generateButton}
        {status}
        {exportBlock}
      </div>
    </div>
  );
}
