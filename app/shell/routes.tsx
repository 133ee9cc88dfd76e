// The interface's addresses.
import { lazy, Suspense, type ReactNode } from 'react';
import type { RouteObject } from 'react-router';
import { diagnosticsEnabled } from '../shared/diagnostics';
import { RootRoute } from './RootRoute';
import { loadWorkspace } from './workspaceModule';

// A workspace route starts the engine while its module loads: the engine worker compiles and
// reads its kernels beside the workspace's own start instead of after it.
const openWorkspace = () => {
  void import('../engine/engineBridge').then((m) => m.startEngine(), () => undefined);
  return loadWorkspace();
};
const GuestRoute = lazy(openWorkspace);
const ProjectRoute = lazy(() => openWorkspace().then((m) => ({ default: m.ProjectRoute })));
const ProjectMapRoute = lazy(() => openWorkspace().then((m) => ({ default: m.ProjectMapRoute })));
const ProjectSettingsRoute = lazy(() => loadWorkspace().then((m) => ({ default: m.ProjectSettingsRoute })));
const GlobeSampleRoute = lazy(() => import('../map/GlobeFixtureRoute'));

const suspended = (node: ReactNode) => <Suspense fallback={null}>{node}</Suspense>;

/** A development aid: shown with the diagnostics switch, else the address is an unknown one. */
function DiagnosticsOnly({ children }: { children: ReactNode }) {
  return diagnosticsEnabled() ? children : <RootRoute />;
}

export const routes: RouteObject[] = [
  { path: '/', element: <RootRoute /> },
  { path: '/guest', element: suspended(<GuestRoute />) },
  { path: '/project/:projectId', element: suspended(<ProjectRoute />) },
  { path: '/project/:projectId/map', element: suspended(<ProjectMapRoute />) },
  { path: '/project/:projectId/settings', element: suspended(<ProjectSettingsRoute />) },
  // the globe with sample lines (development and browser tests; not a computed chart)
  { path: '/dev/globe-sample', element: <DiagnosticsOnly>{suspended(<GlobeSampleRoute />)}</DiagnosticsOnly> },
  { path: '*', element: <RootRoute /> },
];
