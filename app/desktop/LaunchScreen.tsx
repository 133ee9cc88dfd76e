// Shown while the onboarding finishes and the workspace module loads.
export function LaunchScreen() {
  return (
    <div className="launch-screen" role="status" aria-live="polite" data-view="launch">
      <img className="launch-logo brand-logo" src="/logo.webp" alt="Lineatlas" width={88} height={88} />
      <div className="launch-spinner" aria-hidden="true" />
      <p>Preparing your globe…</p>
    </div>
  );
}
