// The fallback line worker, until its analytic backend is part of the build: every request is
// answered with an error, so the line controller reports that the calculation failed.
self.onmessage = (e: MessageEvent<unknown>) => {
  const id = (e.data as { id?: unknown } | null)?.id;
  self.postMessage({ type: 'error', id, error: 'Fallback backend not available' });
};
