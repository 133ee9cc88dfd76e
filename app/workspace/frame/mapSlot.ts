// What the workspace hands to the view mounted in its map slot (the globe).
import { createContext, useContext } from 'react';
import type { ResolvedBirth } from '../../birth/instant';
import type { Lines } from '../../lines/useLines';

export interface MapSlotContext {
  resolvedBirth: ResolvedBirth | null;
  lines: Lines;
  pendingPoint: { lat: number; lng: number } | null;
  handleGlobeDoubleTap: (lat: number, lng: number) => void;
  /** True when the quick entry opened on the city; false means the view selects the city. */
  handleCitySearchSelect: (lat: number, lng: number, name: string) => boolean;
}

export const MapSlot = createContext<MapSlotContext | null>(null);
export const useMapSlot = () => useContext(MapSlot);
