// The interface's addresses. The workspace issue adds "/project/:projectId" and its children.
import { lazy, Suspense } from 'react';
import type { RouteObject } from 'react-router';
import { RootRoute } from './RootRoute';
import { loadWorkspace } from './workspaceModule';

const GuestRoute = lazy(loadWorkspace);
const GlobeSampleRoute = lazy(() => import('../map/GlobeFixtureRoute'));

export const routes: RouteObject[] = [
  { path: '/', element: <RootRoute /> },
  {
    path: '/guest',
    element: (
      <Suspense fallback={null}>
        <GuestRoute />
      </Suspense>
    ),
  },
  {
    // the globe with sample lines (development and browser tests; not a computed chart)
    path: '/dev/globe-sample',
    element: (
      <Suspense fallback={null}>
        <GlobeSampleRoute />
      </Suspense>
    ),
  },
  { path: '*', element: <RootRoute /> },
];
