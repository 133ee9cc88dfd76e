// A saved chart of the library ("My Charts"), with the stored field names that the chart file
// formats and the mirrored "guest_birth_map" also use.

export interface BirthChart {
  id: string;
  user_id: string;
  name: string;
  birth_date: string | null;
  birth_time: string | null;
  latitude: number | null;
  longitude: number | null;
  city_name: string | null;
  timezone: string | null;
  is_default: boolean;
  gender: string | null;
  avatar_seed: string | null;
  avatar_url: string | null;
  created_at: string;
  updated_at: string;
}

/** A chart's name and birth fields before anything is known (the default name, no birth). */
export const EMPTY_CHART_FIELDS = {
  name: 'My Birth Map',
  birth_date: null,
  birth_time: null,
  latitude: null,
  longitude: null,
  city_name: null,
  timezone: null,
  gender: null,
  avatar_seed: null,
  avatar_url: null,
} as const satisfies Partial<BirthChart>;

/** The fields a caller may set on a chart (the library keeps the identity and the stamps). */
export type ChartFields = Partial<Omit<BirthChart, 'id' | 'user_id' | 'created_at' | 'updated_at'>>;
