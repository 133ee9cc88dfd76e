// The globe's context menu: its title and entries for a place, and the coordinate text it copies.
export type ContextAction = 'analyze' | 'relocate' | 'localOrigin' | 'timeline' | 'enterBirth' | 'askAi' | 'favorite' | 'copy';

export interface ContextEntry {
  action: ContextAction;
  label: string;
}

export interface ContextPlace {
  lat: number;
  lng: number;
  /** the city there, when one is known */
  name?: string | undefined;
}

export const COPIED = 'Coordinates copied to clipboard';
export { ASK_AI_OFFLINE } from './onlineNotices';

export const contextTitle = (p: ContextPlace): string => p.name || `${p.lat.toFixed(4)}°, ${p.lng.toFixed(4)}°`;
export const coordinateText = (p: ContextPlace): string => `${p.lat.toFixed(6)}, ${p.lng.toFixed(6)}`;

export function contextEntries(hasBirthData: boolean, isFavorite: boolean): ContextEntry[] {
  const chart: ContextEntry[] = hasBirthData
    ? [
        { action: 'analyze', label: 'Analyze Location' },
        { action: 'relocate', label: 'Relocate Here' },
        { action: 'localOrigin', label: 'Set as Local Origin' },
        { action: 'timeline', label: 'Timeline' },
      ]
    : [{ action: 'enterBirth', label: 'Enter Birth Data Here' }];
  return [
    ...chart,
    { action: 'askAi', label: 'Ask AI about this location' },
    { action: 'favorite', label: isFavorite ? 'Edit Favorite' : 'Add to Favorites' },
    { action: 'copy', label: 'Copy Coordinates' },
  ];
}
