// Favourite places of the local workspace, kept in "guest_favorite_cities": adding, removing and
// note edits act on that list (there is no online account in this build), and every change is
// announced to the views that show the list.
import { newId } from './ids';
import { KEYS, isRecord, readJSONAs, writeJSON } from '../../storage/localStore';
import type { Notify } from './notices';
import { samePlace, type FavoriteCity } from '../../places/favorite';

export { samePlace };

/** The stored list; entries that are not favourites are skipped. */
export function readGuestFavorites(): FavoriteCity[] {
  const v = readJSONAs(KEYS.guestFavorites, (x) => (Array.isArray(x) ? (x as unknown[]) : null));
  if (!v) return [];
  return v.filter(
    (f): f is FavoriteCity =>
      isRecord(f) && typeof f.id === 'string' && typeof f.latitude === 'number' && typeof f.longitude === 'number',
  );
}

export function findFavorite(list: readonly FavoriteCity[], lat: number, lng: number): FavoriteCity | undefined {
  return list.find((f) => samePlace(f.latitude, f.longitude, lat, lng));
}

export function isFavorite(list: readonly FavoriteCity[], lat: number, lng: number): boolean {
  return findFavorite(list, lat, lng) !== undefined;
}

const listeners = new Set<() => void>();

/** Called after every change of the stored list. */
export function subscribeFavorites(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export interface FavoriteOps {
  list(): FavoriteCity[];
  isFavorite(latitude: number, longitude: number): boolean;
  /** Adds the place, or removes it when it is a favourite already. */
  toggleFavorite(latitude: number, longitude: number, cityName: string, country?: string | null): boolean;
  removeFavorite(id: string): boolean;
  removeMultipleFavorites(ids: readonly string[]): boolean;
  /** Puts removed favourites back exactly, each where it stood in `before` (the list before the removal). */
  restoreFavorites(before: readonly FavoriteCity[], removedIds: readonly string[]): boolean;
  updateFavoriteNotes(id: string, notes: string): boolean;
}

/** The local favourites; `now` is the clock of the stamps. */
export function guestFavorites(notify: Notify, now: () => Date = () => new Date()): FavoriteOps {
  const write = (list: FavoriteCity[]) => {
    if (!writeJSON(KEYS.guestFavorites, list)) return false;
    for (const l of [...listeners]) l();
    return true;
  };
  const remove = (ids: ReadonlySet<string>) => write(readGuestFavorites().filter((f) => !ids.has(f.id)));
  return {
    list: readGuestFavorites,
    isFavorite: (latitude, longitude) => isFavorite(readGuestFavorites(), latitude, longitude),
    toggleFavorite(latitude, longitude, cityName, country = null) {
      const list = readGuestFavorites();
      const existing = findFavorite(list, latitude, longitude);
      if (existing) {
        if (!remove(new Set([existing.id]))) return false;
        notify(`Removed ${existing.city_name || cityName} from favorites`, { kind: 'success' });
        return true;
      }
      const stamp = now().toISOString();
      const added: FavoriteCity = {
        id: newId(),
        user_id: 'guest',
        latitude,
        longitude,
        city_name: cityName,
        country: country ?? null,
        notes: null,
        created_at: stamp,
        updated_at: stamp,
      };
      if (!Number.isFinite(latitude) || !Number.isFinite(longitude) || !write([...list, added])) {
        notify('Failed to save favorite', { kind: 'error' });
        return false;
      }
      notify(`Added ${cityName} to favorites`, { kind: 'success' });
      return true;
    },
    removeFavorite(id) {
      const fav = readGuestFavorites().find((f) => f.id === id);
      if (!fav || !remove(new Set([id]))) return false;
      notify(`Removed ${fav.city_name} from favorites`, { kind: 'success' });
      return true;
    },
    removeMultipleFavorites(ids) {
      return remove(new Set(ids));
    },
    restoreFavorites(before, removedIds) {
      const back = new Set(removedIds);
      const current = readGuestFavorites();
      const kept = new Map(current.map((f) => [f.id, f]));
      // the list as it was, with what changed since kept as it is now, then anything added since
      const list = before.flatMap((f) => (back.has(f.id) && !kept.has(f.id) ? [f] : kept.has(f.id) ? [kept.get(f.id)!] : []));
      for (const f of current) if (!before.some((b) => b.id === f.id)) list.push(f);
      return write(list);
    },
    updateFavoriteNotes(id, notes) {
      const list = readGuestFavorites();
      if (!list.some((f) => f.id === id)) return false;
      const stamp = now().toISOString();
      return write(list.map((f) => (f.id === id ? { ...f, notes, updated_at: stamp } : f)));
    },
  };
}

/** Adds favourite places read from a backup (the caller has left out those already here). */
export function addFavoritePlaces(places: readonly FavoriteCity[]): boolean {
  if (places.length === 0) return true;
  if (!writeJSON(KEYS.guestFavorites, [...readGuestFavorites(), ...places])) return false;
  for (const l of [...listeners]) l();
  return true;
}
