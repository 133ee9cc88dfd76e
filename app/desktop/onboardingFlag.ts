// The cross-run flag of the desktop onboarding in the web view's localStorage: absent on the
// first run, "1" once onboarded. Any other value counts as not onboarded.

export const ONBOARDED_KEY = 'lineatlas_desktop_onboarded';

type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

function defaultStorage(): StorageLike | undefined {
  return globalThis.localStorage;
}

/** True only for the stored value "1"; a missing or throwing storage counts as not onboarded. */
export function readOnboarded(storage: () => StorageLike | undefined = defaultStorage): boolean {
  try {
    return storage()?.getItem(ONBOARDED_KEY) === '1';
  } catch {
    return false;
  }
}

/** Stores "1"; a storage failure is ignored. */
export function writeOnboarded(storage: () => StorageLike | undefined = defaultStorage): void {
  try {
    storage()?.setItem(ONBOARDED_KEY, '1');
  } catch {
    // Without storage the onboarding simply shows again next time.
  }
}
