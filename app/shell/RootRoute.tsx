// "/": on the desktop the onboarding once, then the guest workspace; in a browser the
// landing page.
import { Navigate } from 'react-router';
import { isDesktop } from '../desktop/detect';
import { DesktopOnboarding } from '../desktop/DesktopOnboarding';
import { readOnboarded } from '../desktop/onboardingFlag';
import { BrowserLanding } from './BrowserLanding';
import { loadWorkspace } from './workspaceModule';

export function RootRoute() {
  if (!isDesktop()) return <BrowserLanding />;
  if (readOnboarded()) return <Navigate to="/guest" replace />;
  return <DesktopOnboarding loadWorkspace={loadWorkspace} />;
}
