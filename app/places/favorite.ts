// A favourite place, with the stored field names ("guest_favorite_cities", backups).
export interface FavoriteCity {
  id: string;
  user_id: string;
  latitude: number;
  longitude: number;
  city_name: string;
  country: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

const round4 = (x: number) => Math.round(x * 1e4) / 1e4;

/** Two favourites are the same place when both coordinates agree at 4 decimals. */
export function samePlace(aLat: number, aLng: number, bLat: number, bLng: number): boolean {
  return round4(aLat) === round4(bLat) && round4(aLng) === round4(bLng);
}
