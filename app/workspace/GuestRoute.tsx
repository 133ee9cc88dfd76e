// The workspace's routes: "/guest" opens the local project, "/project/:projectId/map" the
// workspace screen, "/project/:projectId/settings" the project list.
import { useLayoutEffect } from 'react';
import { Navigate, useLocation, useParams } from 'react-router';
import { markAppReady } from '../shared/appReady';
import { WorkspaceScreen } from './frame/WorkspaceScreen';
import { ProjectSettings } from './frame/ProjectSettings';
import { KEYS, readText } from '../storage/localStore';
import { openableProjectId } from './store/projects';

/** "/guest" (and a workspace address without a usable project id): the local project's map,
 *  keeping the address's parameters (action=birth and its place). */
export default function GuestRoute() {
  useLayoutEffect(() => markAppReady(), []);
  const { search } = useLocation();
  return <Navigate to={`/project/${encodeURIComponent(openableProjectId())}/map${search}`} replace />;
}

function useProjectId(): string | null {
  const { projectId } = useParams();
  if (!projectId || readText(KEYS.projectPrefix + projectId) === null) return null;
  return projectId;
}

export function ProjectMapRoute() {
  const id = useProjectId();
  if (!id) return <GuestRoute />;
  return <WorkspaceScreen key={id} projectId={id} />;
}

export function ProjectRoute() {
  const id = useProjectId();
  return <Navigate to={id ? `/project/${encodeURIComponent(id)}/map` : '/guest'} replace />;
}

export function ProjectSettingsRoute() {
  const id = useProjectId();
  if (!id) return <GuestRoute />;
  return <ProjectSettings projectId={id} />;
}
