// The diagnostics switch: development aids (the sample-lines globe, the line backend and its
// time) show in development builds, or once an address carries `?diagnostics=1`, which keeps
// them on for the rest of the window's session. Users never meet them otherwise.
export const DIAGNOSTICS_PARAM = 'diagnostics';
export const DIAGNOSTICS_SESSION_KEY = 'lineatlas-diagnostics';

export interface DiagnosticsSources {
  dev?: boolean;
  search?: string;
  session?: Pick<Storage, 'getItem' | 'setItem'> | undefined;
}

function sessionStore(): Storage | undefined {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

export function diagnosticsEnabled({
  dev = import.meta.env.DEV,
  search = globalThis.location?.search ?? '',
  session = sessionStore(),
}: DiagnosticsSources = {}): boolean {
  if (dev) return true;
  try {
    if (new URLSearchParams(search).get(DIAGNOSTICS_PARAM) === '1') {
      session?.setItem(DIAGNOSTICS_SESSION_KEY, '1');
      return true;
    }
  } catch {
    // A store that refuses keeps the switch for this address only.
    return true;
  }
  try {
    return session?.getItem(DIAGNOSTICS_SESSION_KEY) === '1';
  } catch {
    return false;
  }
}
