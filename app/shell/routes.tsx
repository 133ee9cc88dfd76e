// The interface's addresses. The workspace issue adds "/project/:projectId" and its children.
import { lazy, Suspense } from 'react';
import type { RouteObject } from 'react-router';
import { RootRoute } from './RootRoute';
import { loadWorkspace } from './workspaceModule';

const GuestRoute = lazy(loadWorkspace);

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
  { path: '*', element: <RootRoute /> },
];
