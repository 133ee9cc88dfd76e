// The person record as stored with a project (field names are the stored names); the workspace
// keeps it, the globe draws its marker.

export interface PersonLocation {
  type: string;
  place: string;
  lat: number;
  lng: number;
  tzId?: string | undefined;
  date?: string | undefined;
  /** the year a location applies from (marker filtering by year) */
  year?: number | undefined;
}

export interface Person {
  id: string;
  name: string;
  birthDate?: string | undefined;
  birthTime?: string | undefined;
  gender: string;
  status: string;
  locations: PersonLocation[];
  avatarSeed?: string | null | undefined;
  avatarUrl?: string | null | undefined;
  /** the birth time is known to ± this many minutes (0 < m ≤ 720); absent when exact */
  timeUncertaintyMinutes?: number | undefined;
}
