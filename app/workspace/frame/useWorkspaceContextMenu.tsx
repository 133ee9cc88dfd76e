// The context menu at a point of the globe (a right click or a still touch hold), titled by the
// shipped city there when one is near, and what each of its actions does in the workspace.
import { useCallback, useState, type ReactNode } from 'react';
import { relocateTo, setLocalSpaceOrigin } from '../../lines/visibility';
import { areCitiesLoaded, getCities } from '../../places/cities';
import { nearestCity } from '../../places/nearest';
import { isFavorite, type FavoriteOps } from '../store/favorites';
import { notify } from '../store/notices';
import type { FavoriteCity } from '../store/types';
import { ContextMenu } from './ContextMenu';
import { ASK_AI_OFFLINE, COPIED, coordinateText, contextTitle, type ContextAction, type ContextPlace } from './contextMenu';
import type { ViewState } from './useViewState';

/** A right click names its place after a shipped city this close. */
const CONTEXT_CITY_KM = 25;

export interface ContextMenuInputs {
  hasData: boolean;
  viewState: ViewState;
  favorites: FavoriteCity[];
  favoriteOps: FavoriteOps;
  analyzeAt(lat: number, lng: number, name?: string): void;
  /** the place's timeline panel, as the city card opens it */
  timelineAt(lat: number, lng: number, name: string): void;
  enterBirthAt(lat: number, lng: number, name: string): void;
  showFavorites(): void;
}

export function useWorkspaceContextMenu(i: ContextMenuInputs): { open(lat: number, lng: number, x: number, y: number): void; menu: ReactNode } {
  const [menu, setMenu] = useState<(ContextPlace & { x: number; y: number }) | null>(null);
  const open = useCallback((lat: number, lng: number, x: number, y: number) => {
    const city = areCitiesLoaded() ? nearestCity(getCities(), lat, lng, CONTEXT_CITY_KM) : null;
    setMenu({ lat, lng, x, y, name: city?.name });
  }, []);

  const act = (action: ContextAction, place: ContextPlace) => {
    const named = { lat: place.lat, lng: place.lng, name: contextTitle(place) };
    const { view, setView } = i.viewState;
    switch (action) {
      case 'analyze':
        i.analyzeAt(place.lat, place.lng, place.name);
        break;
      case 'relocate':
        setView(relocateTo(view, named));
        break;
      case 'localOrigin':
        setView(setLocalSpaceOrigin(view, named));
        break;
      case 'timeline':
        i.timelineAt(place.lat, place.lng, named.name);
        break;
      case 'enterBirth':
        i.enterBirthAt(place.lat, place.lng, named.name);
        break;
      case 'askAi':
        notify(ASK_AI_OFFLINE);
        break;
      case 'favorite':
        if (isFavorite(i.favorites, place.lat, place.lng)) i.showFavorites();
        else i.favoriteOps.toggleFavorite(place.lat, place.lng, named.name);
        break;
      case 'copy':
        void navigator.clipboard
          .writeText(coordinateText(place))
          .then(() => notify(COPIED, { kind: 'success' }))
          .catch(() => notify(`Copy failed: ${coordinateText(place)}`, { kind: 'error' }));
        break;
    }
  };

  return {
    open,
    menu: menu ? (
      <ContextMenu
        place={menu}
        x={menu.x}
        y={menu.y}
        hasBirthData={i.hasData}
        isFavorite={isFavorite(i.favorites, menu.lat, menu.lng)}
        onClose={() => setMenu(null)}
        onAction={(a) => act(a, menu)}
      />
    ) : null,
  };
}
