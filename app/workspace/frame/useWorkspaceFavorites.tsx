// The favourite places in the workspace: the toolbar's "Favorites" entry with the list of places
// under it, and the favourites panel (notes, deleting several at once).
import type { ReactNode } from 'react';
import type { FavoriteOps } from '../store/favorites';
import { notify, UNDO_MS } from '../store/notices';
import type { FavoriteCity } from '../store/types';
import { deletedMessage, FavoritesPanel } from './FavoritesPanel';
import { useFavorites } from './useFavorites';
import { ToolbarEntry } from './WorkspaceToolbar';
import { MapPin, Star } from 'lucide-react';

/** A favourite is the selected place when it is the same point. */
function sameFavoritePlace(f: FavoriteCity, p: { lat: number; lng: number }): boolean {
  return Math.abs(f.latitude - p.lat) < 1e-6 && Math.abs(f.longitude - p.lng) < 1e-6;
}

export interface FavoritesInputs {
  /** the favourites panel is the one open */
  open: boolean;
  setOpen(open: boolean): void;
  /** the place whose city card is open, if any */
  shownCity: { lat: number; lng: number } | null;
  /** a favourite chosen: fly there and open its city card */
  choose(lat: number, lng: number, name: string): void;
}

export interface WorkspaceFavorites {
  favorites: FavoriteCity[];
  ops: FavoriteOps;
  toolbarItems: ReactNode;
  panel: ReactNode;
}

export function useWorkspaceFavorites({ open, setOpen, shownCity, choose }: FavoritesInputs): WorkspaceFavorites {
  const { favorites, ops } = useFavorites(notify);
  const toolbarItems = (
    <>
      <ToolbarEntry icon={Star} label="Favorites" aria-pressed={open} onClick={() => setOpen(!open)} />
      {favorites.length > 0 && (
        <ul className="tool-list" aria-label="Favorite places">
          {favorites.map((f) => (
            <li key={f.id}>
              <ToolbarEntry
                sub
                icon={MapPin}
                label={f.city_name}
                aria-current={shownCity && sameFavoritePlace(f, shownCity) ? 'true' : undefined}
                onClick={() => choose(f.latitude, f.longitude, f.city_name)}
              />
            </li>
          ))}
        </ul>
      )}
    </>
  );
  const panel = open ? (
    <FavoritesPanel
      favorites={favorites}
      onClose={() => setOpen(false)}
      onChoose={(f) => choose(f.latitude, f.longitude, f.city_name)}
      onNotes={(id, notes) => ops.updateFavoriteNotes(id, notes)}
      onDelete={(ids) => {
        const before = ops.list();
        if (!ops.removeMultipleFavorites(ids)) {
          notify('Failed to delete favorites. Please try again.', { kind: 'error' });
          return false;
        }
        // the removal can be taken back while the notice shows
        notify(deletedMessage(ids.length), {
          kind: 'success',
          durationMs: UNDO_MS,
          action: {
            label: 'Undo',
            run: () => {
              if (!ops.restoreFavorites(before, ids)) notify('The favorites could not be put back. Please try again.', { kind: 'error' });
            },
          },
        });
        return true;
      }}
    />
  ) : null;
  return { favorites, ops, toolbarItems, panel };
}
