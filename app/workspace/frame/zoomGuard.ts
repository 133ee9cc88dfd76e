// The host window's page zoom is off for the whole application, so that zooming always acts
// on the globe: control/command + wheel (also touch-pad pinch), control/command with "+", "-",
// "=" or "0", and gesture events are swallowed.
const ZOOM_KEYS = new Set(['+', '-', '=', '0']);

export function isPageZoomKey(e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey'>): boolean {
  return (e.ctrlKey || e.metaKey) && ZOOM_KEYS.has(e.key);
}

export function installZoomGuard(target: Window = window): () => void {
  const onWheel = (e: WheelEvent) => {
    if (e.ctrlKey || e.metaKey) e.preventDefault();
  };
  const onKey = (e: KeyboardEvent) => {
    if (isPageZoomKey(e)) e.preventDefault();
  };
  const onGesture = (e: Event) => e.preventDefault();
  target.addEventListener('wheel', onWheel, { passive: false });
  target.addEventListener('keydown', onKey);
  for (const g of ['gesturestart', 'gesturechange', 'gestureend']) target.addEventListener(g, onGesture, { passive: false });
  return () => {
    target.removeEventListener('wheel', onWheel);
    target.removeEventListener('keydown', onKey);
    for (const g of ['gesturestart', 'gesturechange', 'gestureend']) target.removeEventListener(g, onGesture);
  };
}
