// Which view of the lines a project opens on (the globe or the flat map) and the map's
// projection, remembered per project. A project with nothing stored opens on the globe.
import { useCallback, useState } from 'react';
import { isRecord, readPersistedState, writePersistedState } from '../../storage/localStore';
import { isProjectionName, type ProjectionName } from '../../map/flat/projection';

export const MAP_VIEW_KEY = 'lineatlas-map-view';
const FIELDS = ['projects'] as const;

import type { Surface } from '../../map/flat/SurfaceSwitch';
export type { Surface };

export interface ProjectMapView {
  surface: Surface;
  projection: ProjectionName;
}

export const DEFAULT_MAP_VIEW: ProjectMapView = { surface: 'globe', projection: 'equirectangular' };

function storedProjects(): Record<string, unknown> {
  const p = readPersistedState(MAP_VIEW_KEY, FIELDS).projects;
  return isRecord(p) ? p : {};
}

/** The project's stored view; anything missing or foreign reads as the default. */
export function readMapView(projectId: string): ProjectMapView {
  const v = storedProjects()[projectId];
  if (!isRecord(v)) return DEFAULT_MAP_VIEW;
  return {
    surface: v.surface === 'map' ? 'map' : 'globe',
    projection: typeof v.projection === 'string' && isProjectionName(v.projection) ? v.projection : DEFAULT_MAP_VIEW.projection,
  };
}

/** The projection the project's map view was left in; null when it never stored one. */
export function storedProjection(projectId: string): ProjectionName | null {
  const v = storedProjects()[projectId];
  return isRecord(v) && typeof v.projection === 'string' && isProjectionName(v.projection) ? v.projection : null;
}

/** Stores the project's view beside the other projects' (false when the store refused it). */
export function writeMapView(projectId: string, view: ProjectMapView): boolean {
  return writePersistedState(MAP_VIEW_KEY, FIELDS, { projects: { ...storedProjects(), [projectId]: { surface: view.surface, projection: view.projection } } });
}

/** The project's view as React state, stored on every change. */
export function useMapView(projectId: string): [ProjectMapView, (next: Partial<ProjectMapView>) => void] {
  const [state, setState] = useState(() => ({ projectId, view: readMapView(projectId) }));
  // another project opened in the same screen reads its own
  const view = state.projectId === projectId ? state.view : readMapView(projectId);
  if (state.projectId !== projectId) setState({ projectId, view });
  const update = useCallback(
    (next: Partial<ProjectMapView>) => {
      setState((s) => {
        const merged = { ...(s.projectId === projectId ? s.view : readMapView(projectId)), ...next };
        writeMapView(projectId, merged);
        return { projectId, view: merged };
      });
    },
    [projectId],
  );
  return [view, update];
}
