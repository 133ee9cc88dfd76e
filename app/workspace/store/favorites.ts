// Favourite places. Adding one needs an online account; a guest's removals and note edits act
// on the local list "guest_favorite_cities".
import { KEYS, isRecord, readJSON, writeJSON } from './localStore';
import type { Notify } from './notices';
import type { FavoriteCity } from './types';

const round4 = (x: number) => Math.round(x * 1e4) / 1e4;

/** Two favourites are the same place when both coordinates agree at 4 decimals. */
export function samePlace(aLat: number, aLng: number, bLat: number, bLng: number): boolean {
  return round4(aLat) === round4(bLat) && round4(aLng) === round4(bLng);
}

/** The stored list; entries that are not favourites are skipped. */
export function readGuestFavorites(): FavoriteCity[] {
  const v = readJSON(KEYS.guestFavorites);
  if (!Array.isArray(v)) return [];
  return v.filter(
    (f): f is FavoriteCity =>
      isRecord(f) && typeof f.id === 'string' && typeof f.latitude === 'number' && typeof f.longitude === 'number',
  );
}

export function isFavorite(list: readonly FavoriteCity[], lat: number, lng: number): boolean {
  return list.some((f) => samePlace(f.latitude, f.longitude, lat, lng));
}

export interface FavoriteOps {
  list(): FavoriteCity[];
  toggleFavorite(latitude: number, longitude: number, cityName: string): boolean;
  removeFavorite(id: string): boolean;
  removeMultipleFavorites(ids: readonly string[]): boolean;
  updateFavoriteNotes(id: string, notes: string): boolean;
}

/** The guest's favourites. `signIn` is offered with the sign-in request of a guest. */
export function guestFavorites(notify: Notify, signIn?: () => void): FavoriteOps {
  const write = (list: FavoriteCity[]) => writeJSON(KEYS.guestFavorites, list);
  const remove = (ids: ReadonlySet<string>) => {
    const list = readGuestFavorites();
    return write(list.filter((f) => !ids.has(f.id)));
  };
  return {
    list: readGuestFavorites,
    toggleFavorite(latitude, longitude, cityName) {
      const existing = readGuestFavorites().find((f) => samePlace(f.latitude, f.longitude, latitude, longitude));
      if (existing) {
        if (!remove(new Set([existing.id]))) return false;
        notify(`Removed ${existing.city_name || cityName} from favorites`, { kind: 'success' });
        return true;
      }
      notify('Sign in to save favorite locations', signIn ? { action: { label: 'Sign In', run: signIn } } : {});
      return false;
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
    updateFavoriteNotes(id, notes) {
      const list = readGuestFavorites();
      const now = new Date().toISOString();
      return write(list.map((f) => (f.id === id ? { ...f, notes, updated_at: now } : f)));
    },
  };
}
