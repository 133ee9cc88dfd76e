// The outcome of one async call for the current inputs: the call starts when `deps` change, and
// its answer is applied only while those deps still hold. A newer call or unmounting aborts the
// signal the call was given and drops whatever it answers later.
import { useEffect, useState, type DependencyList } from 'react';

export interface AsyncResult<T> {
  /** the latest call's answer; undefined before one (and while pending, unless `keep`) */
  value: T | undefined;
  pending: boolean;
  /** why the latest call failed; undefined unless it did */
  error: unknown;
}

export interface AsyncResultOptions {
  /** Show the previous answer while the next call is pending (a failure or nothing to run still clears it). */
  keep?: boolean;
}

const IDLE: AsyncResult<never> = { value: undefined, pending: false, error: undefined };

/**
 * `run` starts the call, or returns null when there is nothing to compute (the result is then
 * idle). `deps` are compared as in `useEffect`; `run` is read from the render that changed them.
 */
export function useAsyncResult<T>(
  run: (signal: AbortSignal) => Promise<T> | null | undefined,
  deps: DependencyList,
  { keep = false }: AsyncResultOptions = {},
): AsyncResult<T> {
  const [state, setState] = useState<AsyncResult<T>>(IDLE);
  useEffect(() => {
    const call = new AbortController();
    const { signal } = call;
    const fail = (error: unknown) =>
      // a rejection without a reason is still a failure, never an empty success
      setState({ value: undefined, pending: false, error: error ?? new Error('The call failed without a reason') });
    let promise: Promise<T> | null | undefined;
    try {
      promise = run(signal);
    } catch (e) {
      fail(e);
      return;
    }
    if (!promise) {
      setState(IDLE);
      return;
    }
    setState((s) => ({ value: keep ? s.value : undefined, pending: true, error: undefined }));
    promise.then(
      (value) => {
        if (!signal.aborted) setState({ value, pending: false, error: undefined });
      },
      (error: unknown) => {
        if (!signal.aborted) fail(error);
      },
    );
    return () => call.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
  return state;
}
