// "Favorite Cities": search, notes, selecting several to delete at once.
import { useEffect, useMemo, useState } from 'react';
import type { FavoriteCity } from '../store/types';
import { Icon } from '../../shared/icons';
import { X } from 'lucide-react';

export function filterFavorites(list: readonly FavoriteCity[], query: string): FavoriteCity[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...list];
  return list.filter((f) => f.city_name.toLowerCase().includes(q) || (f.country ?? '').toLowerCase().includes(q));
}

export const deletedMessage = (n: number) => `Deleted ${n} favorite${n === 1 ? '' : 's'}`;

export function FavoritesPanel({
  favorites,
  onChoose,
  onNotes,
  onDelete,
  onClose,
}: {
  favorites: FavoriteCity[];
  onChoose: (f: FavoriteCity) => void;
  onNotes: (id: string, notes: string) => void;
  onDelete: (ids: string[]) => boolean;
  onClose: () => void;
}) {
  const [typed, setTyped] = useState('');
  const [query, setQuery] = useState('');
  const [selecting, setSelecting] = useState(false);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  useEffect(() => {
    const t = setTimeout(() => setQuery(typed), 150);
    return () => clearTimeout(t);
  }, [typed]);
  const shown = useMemo(() => filterFavorites(favorites, query), [favorites, query]);
  const touch = typeof window !== 'undefined' && window.matchMedia?.('(pointer: coarse)').matches;

  return (
    <section className="panel" data-view="favorites-panel" aria-labelledby="fav-title">
      <header className="row">
        <h2 id="fav-title">Favorite Cities</h2>
        <button type="button" className="ghost-button" aria-label="Close" onClick={onClose}>
          <Icon icon={X} />
        </button>
      </header>
      <input
        type="search"
        aria-label="Search favorites"
        placeholder="Search favorites..."
        title="Press Escape to clear search"
        value={typed}
        onChange={(e) => setTyped(e.target.value)}
        onKeyDown={(e) => e.key === 'Escape' && setTyped('')}
      />
      {favorites.length > 0 && (
        <div className="row">
          <button
            type="button"
            className="ghost-button"
            onClick={() => {
              setSelecting(!selecting);
              setSelected(new Set());
            }}
          >
            {selecting ? 'Done' : 'Select'}
          </button>
          {selecting && selected.size > 0 && (
            <button
              type="button"
              className="ghost-button"
              onClick={() => {
                if (onDelete([...selected])) setSelected(new Set());
              }}
            >
              Delete
            </button>
          )}
        </div>
      )}
      {favorites.length === 0 ? (
        <div className="empty">
          <strong>No Favorites Yet</strong>
          <p className="hint">
            {touch
              ? 'Tap the star icon on any city to save it to your favorites for quick access'
              : 'Click the star icon on any city to save it to your favorites for quick access.'}
          </p>
        </div>
      ) : shown.length === 0 ? (
        <div className="empty">
          <strong>No Results Found</strong>
          <button type="button" className="link-button" onClick={() => setTyped('')}>
            Clear search
          </button>
        </div>
      ) : (
        <ul className="favorites">
          {shown.map((f) => (
            <li key={f.id}>
              {selecting && (
                <input
                  type="checkbox"
                  aria-label={`Select ${f.city_name}`}
                  checked={selected.has(f.id)}
                  onChange={(e) => {
                    const next = new Set(selected);
                    if (e.target.checked) next.add(f.id);
                    else next.delete(f.id);
                    setSelected(next);
                  }}
                />
              )}
              <button type="button" className="link-button" title={f.city_name} onClick={() => onChoose(f)}>
                {f.city_name}
              </button>
              {f.country && <small>{f.country}</small>}
              <input type="text" placeholder="Add notes..." defaultValue={f.notes ?? ''} onBlur={(e) => e.target.value !== (f.notes ?? '') && onNotes(f.id, e.target.value)} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
