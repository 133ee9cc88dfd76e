// A data file loaded once: concurrent and later callers share one outcome, and a failed load
// is forgotten so that the next call tries again.
export interface OnceLoader<T> {
  load(): Promise<T>;
  get(): T | undefined;
  settled(): boolean;
  /** For tests: puts data in place (or forgets it with undefined). */
  set(value: T | undefined): void;
}

export function loadOnce<T>(fetchIt: () => Promise<T>): OnceLoader<T> {
  let value: T | undefined;
  let pending: Promise<T> | null = null;
  let settled = false;
  return {
    load() {
      if (value !== undefined) return Promise.resolve(value);
      pending ??= fetchIt().then(
        (v) => {
          value = v;
          settled = true;
          return v;
        },
        (e: unknown) => {
          pending = null;
          settled = true;
          throw e;
        },
      );
      return pending;
    },
    get: () => value,
    settled: () => settled,
    set(v) {
      value = v;
      pending = null;
      settled = v !== undefined;
    },
  };
}
