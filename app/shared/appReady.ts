// The application-ready call: removes the loading screen of index.html once the first view
// has been laid out. Safe to call more than once.
export function markAppReady(doc: Document | undefined = globalThis.document): void {
  doc?.getElementById('boot-splash')?.remove();
}
