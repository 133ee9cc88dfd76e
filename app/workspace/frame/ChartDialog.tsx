// "My Birth Charts": the chart library. Found by name or place, sorted by name, date added or
// birth date, each chart with its birth and picture; open, edit (rename), duplicate, delete, and
// "New Chart". The list draws only the rows in view, so a library of thousands scrolls and
// searches at once.
import { useMemo, useRef, useState } from 'react';
import type { BirthChart, ChartFields } from '../../library/chart';
import { CHART_FILE_EXTENSIONS, type ChartFormat } from '../../library/files';
import { birthSummary, CHART_SORTS, listCharts, rowWindow, type ChartSort } from '../../library/listing';
import { useEscape } from '../../shared/escape';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { birthClockNote } from '../entry/clockChange';
import { DateFields, TimeFields } from '../entry/DateTimeFields';
import { LocationInput } from '../entry/LocationInput';
import { avatarDataUrl, avatarStyle } from '../store/avatar';

/** A row of the list, and the list's own height (about seven rows). */
const ROW_PX = 64;
const LIST_PX = 7 * ROW_PX;

/** A chart's picture: its own image, else the face drawn from its seed; none without either. */
export function chartPictureSrc(chart: BirthChart): string | null {
  return chart.avatar_url || (chart.avatar_seed ? avatarDataUrl(chart.avatar_seed, avatarStyle(chart.birth_date ?? undefined, chart.gender ?? undefined)) : null);
}

function ChartPicture({ chart }: { chart: BirthChart }) {
  const src = useMemo(() => chartPictureSrc(chart), [chart.avatar_url, chart.avatar_seed, chart.birth_date, chart.gender]); // eslint-disable-line react-hooks/exhaustive-deps
  return src ? <img src={src} alt="" width={36} height={36} className="chart-picture" /> : <span className="chart-picture" aria-hidden />;
}

export function ChartDialog({
  charts,
  currentId,
  onSelect,
  onUpdate,
  onDuplicate,
  onDelete,
  onImport,
  onExport,
  onNew,
  onClose,
}: {
  charts: BirthChart[];
  currentId: string | null;
  onSelect: (chart: BirthChart) => void;
  onUpdate: (id: string, fields: ChartFields) => Promise<boolean> | boolean;
  onDuplicate: (chart: BirthChart) => void;
  onDelete: (chart: BirthChart) => void;
  /** reads a chart file into the library; the sentence that says what happened */
  onImport: (file: File) => Promise<string>;
  onExport: (format: ChartFormat) => void;
  onNew: () => void;
  onClose: () => void;
}) {
  const [editing, setEditing] = useState<BirthChart | null>(null);
  const [saving, setSaving] = useState(false);
  const [typedProblem, setTypedProblem] = useState<{ date: string | null; time: string | null }>({ date: null, time: null });
  const [query, setQuery] = useState('');
  const [sort, setSort] = useState<ChartSort>('name');
  const [scrollTop, setScrollTop] = useState(0);
  const [transfer, setTransfer] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const shown = useMemo(() => listCharts(charts, query, sort), [charts, query, sort]);
  const [first, end] = rowWindow(scrollTop, LIST_PX, ROW_PX, shown.length);
  // Escape leaves the chart being edited first, then the dialog.
  useEscape(() => (editing ? setEditing(null) : onClose()));
  const dialogRef = useDialogFocus<HTMLDivElement>();

  return (
    <div className="modal-backdrop" role="presentation" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={dialogRef} className="modal" role="dialog" aria-modal="true" aria-labelledby="charts-title" data-view="chart-dialog">
        <h2 id="charts-title">My Birth Charts</h2>
        <p className="hint">Select a saved chart or create a new one</p>
        {editing ? (
          <form
            className="stack"
            onSubmit={async (e) => {
              e.preventDefault();
              // a date or time that does not exist is never saved (its reason shows under it)
              if (typedProblem.date || typedProblem.time) return;
              setSaving(true);
              const { id, user_id: _u, created_at: _c, updated_at: _up, ...fields } = editing;
              const ok = await onUpdate(id, fields);
              setSaving(false);
              if (ok) setEditing(null);
            }}
          >
            <label>
              <span>Name</span>
              <input type="text" placeholder="Chart name" value={editing.name} onChange={(e) => setEditing({ ...editing, name: e.target.value })} />
            </label>
            <DateFields
              label="Birth Date"
              value={editing.birth_date ?? ''}
              onChange={(value, reason) => {
                setEditing({ ...editing, birth_date: value });
                setTypedProblem((p) => ({ ...p, date: reason }));
              }}
            />
            <TimeFields
              label="Birth Time"
              value={editing.birth_time ?? ''}
              note={birthClockNote(editing.timezone, editing.birth_date ?? '', editing.birth_time ?? '', editing.longitude)}
              onChange={(value, reason) => {
                setEditing({ ...editing, birth_time: value });
                setTypedProblem((p) => ({ ...p, time: reason }));
              }}
            />
            <div className="field">
              <span>Birth Location</span>
              <LocationInput
                value={editing.city_name ?? ''}
                point={editing.latitude !== null && editing.longitude !== null ? { lat: editing.latitude, lng: editing.longitude } : null}
                placeholder="Search city..."
                types={['(cities)']}
                withMap={false}
                onText={() => {}}
                onChoose={({ place, lat, lng }) => setEditing({ ...editing, city_name: place, latitude: lat, longitude: lng, timezone: null })}
              />
            </div>
            <div className="row end">
              <button type="button" className="ghost-button" onClick={() => setEditing(null)}>
                Cancel
              </button>
              <button type="submit" className="solid-button" disabled={saving || !!typedProblem.date || !!typedProblem.time}>
                {saving ? 'Saving...' : 'Save Changes'}
              </button>
            </div>
          </form>
        ) : (
          <>
            {charts.length === 0 ? (
              <div className="empty">
                <strong>No saved charts yet</strong>
                <p className="hint">Set your birth data on the globe to save a chart</p>
              </div>
            ) : (
              <>
                <div className="row library-tools">
                  <input
                    type="search"
                    aria-label="Search charts"
                    placeholder="Search by name or place"
                    value={query}
                    onChange={(e) => {
                      setQuery(e.target.value);
                      setScrollTop(0);
                    }}
                  />
                  <label className="library-sort">
                    <span>Sort by</span>
                    <select value={sort} onChange={(e) => setSort(e.target.value as ChartSort)}>
                      {CHART_SORTS.map((o) => (
                        <option key={o.key} value={o.key}>
                          {o.label}
                        </option>
                      ))}
                    </select>
                  </label>
                </div>
                <p className="hint" aria-live="polite">
                  {shown.length === charts.length ? `${charts.length} chart${charts.length === 1 ? '' : 's'}` : `${shown.length} of ${charts.length} charts`}
                </p>
                <div className="library-scroll" style={{ maxHeight: LIST_PX }} onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)} data-view="chart-library">
                  <ul className="chart-list library-list" aria-label="Charts" style={{ height: shown.length * ROW_PX }}>
                    {shown.slice(first, end).map((c, i) => (
                      <li key={c.id} className={c.id === currentId ? 'current' : ''} style={{ top: (first + i) * ROW_PX, height: ROW_PX }} aria-current={c.id === currentId ? 'true' : undefined} aria-label={c.name}>
                        <ChartPicture chart={c} />
                        <span className="library-entry">
                          <button type="button" className="link-button" onClick={() => onSelect(c)}>
                            {c.name}
                          </button>
                          {c.is_default && <span className="badge">Default</span>}
                          {c.id === currentId && <span className="badge">On screen</span>}
                          <small>{birthSummary(c)}</small>
                        </span>
                        <span className="library-actions">
                          <button type="button" className="ghost-button" onClick={() => {
                              setTypedProblem({ date: null, time: null });
                              setEditing(c);
                            }}>
                            Edit Chart
                          </button>
                          <button type="button" className="ghost-button" onClick={() => onDuplicate(c)}>
                            Duplicate
                          </button>
                          <button type="button" className="ghost-button" onClick={() => onDelete(c)}>
                            Delete
                          </button>
                        </span>
                      </li>
                    ))}
                  </ul>
                </div>
              </>
            )}
            <div className="row library-files" role="group" aria-label="Chart files">
              <input
                ref={picker}
                type="file"
                hidden
                accept={Object.values(CHART_FILE_EXTENSIONS).join(',') + ',.json'}
                aria-label="Chart file to import"
                onChange={async (e) => {
                  const file = e.target.files?.[0];
                  e.target.value = '';
                  if (!file) return;
                  setTransfer('Importing…');
                  setTransfer(await onImport(file));
                }}
              />
              <button type="button" className="ghost-button" onClick={() => picker.current?.click()}>
                Import…
              </button>
              <button type="button" className="ghost-button" onClick={() => onExport('backup')} disabled={charts.length === 0}>
                Export backup
              </button>
              <button type="button" className="ghost-button" onClick={() => onExport('csv')} disabled={charts.length === 0}>
                Export CSV
              </button>
              <button type="button" className="ghost-button" onClick={() => onExport('aaf')} disabled={charts.length === 0}>
                Export AAF
              </button>
            </div>
            {transfer && (
              <p className="hint" role="status" data-view="chart-transfer">
                {transfer}
              </p>
            )}
            <div className="row end">
              <button type="button" className="ghost-button" onClick={onClose}>
                Close
              </button>
              <button type="button" className="solid-button" onClick={onNew}>
                New Chart
              </button>
            </div>
          </>
        )}
      </div>
    </div>
  );
}
