// Whether the interface runs inside the desktop host.
//
// The host injects the bridge object under BRIDGE_PROPERTY before any page script runs; the
// host's pages are also the only ones served under DESKTOP_ASSET_HOST. Either signal is
// enough. The plain loopback server (127.0.0.1) used with an ordinary browser gives neither.

/** Property of `window` that the desktop host injects (host/bridge.hpp uses the same name). */
export const BRIDGE_PROPERTY = '__LINEATLAS_DESKTOP__';

/** Fixed host name of the desktop host's asset origin (host/host_main.cpp uses the same name). */
export const DESKTOP_ASSET_HOST = 'lineatlas.localhost';

type WindowLike = { location?: { hostname?: string } } & Record<string, unknown>;

export function isDesktop(win: WindowLike | undefined = globalThis.window as unknown as WindowLike | undefined): boolean {
  if (win === undefined || win === null) return false;
  if (BRIDGE_PROPERTY in win && win[BRIDGE_PROPERTY] !== undefined) return true;
  return win.location?.hostname === DESKTOP_ASSET_HOST;
}
