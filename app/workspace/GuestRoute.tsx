// "/guest": the guest workspace. Until the workspace is built this shows that plainly.
import { useLayoutEffect } from 'react';
import { markAppReady } from '../shell/appReady';

export default function GuestRoute() {
  useLayoutEffect(() => markAppReady(), []);
  return (
    <main className="page-center" data-view="workspace-unavailable">
      <img className="brand-logo" src="/logo.webp" alt="Lineatlas" width={72} height={72} />
      <h1>The workspace is not available yet</h1>
      <p className="lead">This build of Lineatlas does not include the workspace and the globe yet.</p>
    </main>
  );
}
