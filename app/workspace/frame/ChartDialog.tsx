// "My Birth Charts": the saved charts (a guest has one), edit, delete, and "New Chart".
import { useState } from 'react';
import { useEscape } from '../../shared/escape';
import { LocationInput } from '../entry/LocationInput';
import type { BirthChart } from '../store/types';
import type { ChartFields } from '../store/charts';

export function ChartDialog({
  charts,
  currentId,
  onSelect,
  onUpdate,
  onDelete,
  onNew,
  onClose,
}: {
  charts: BirthChart[];
  currentId: string | null;
  onSelect: (chart: BirthChart) => void;
  onUpdate: (id: string, fields: ChartFields) => Promise<boolean> | boolean;
  onDelete: (id: string) => void;
  onNew: () => void;
  onClose: () => void;
}) {
  const [editing, setEditing] = useState<BirthChart | null>(null);
  const [saving, setSaving] = useState(false);
  // Escape leaves the chart being edited first, then the dialog.
  useEscape(() => (editing ? setEditing(null) : onClose()));

  return (
    <div className="modal-backdrop" role="presentation" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div className="modal" role="dialog" aria-modal="true" aria-labelledby="charts-title" data-view="chart-dialog">
        <h2 id="charts-title">My Birth Charts</h2>
        <p className="hint">Select a saved chart or create a new one</p>
        {editing ? (
          <form
            className="stack"
            onSubmit={async (e) => {
              e.preventDefault();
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
            <label>
              <span>Birth Date</span>
              <input type="date" value={editing.birth_date ?? ''} onChange={(e) => setEditing({ ...editing, birth_date: e.target.value || null })} />
            </label>
            <label>
              <span>Birth Time</span>
              <input type="time" value={editing.birth_time ?? ''} onChange={(e) => setEditing({ ...editing, birth_time: e.target.value || null })} />
            </label>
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
              <button type="submit" className="solid-button" disabled={saving}>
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
              <ul className="chart-list">
                {charts.map((c) => (
                  <li key={c.id} className={c.id === currentId ? 'current' : ''}>
                    <button type="button" className="link-button" onClick={() => onSelect(c)}>
                      {c.name}
                    </button>
                    {c.is_default && <span className="badge">Default</span>}
                    <button type="button" className="ghost-button" onClick={() => setEditing(c)}>
                      Edit Chart
                    </button>
                    <button type="button" className="ghost-button" onClick={() => onDelete(c.id)}>
                      Delete
                    </button>
                  </li>
                ))}
              </ul>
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
