import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useAsyncResult, type AsyncResultOptions } from './useAsyncResult';

interface Call {
  dep: string;
  signal: AbortSignal;
  resolve: (v: string) => void;
  reject: (e: unknown) => void;
}

/** A hook whose calls are answered by hand; `dep` null means nothing to run. */
function setup(options: AsyncResultOptions = {}, first: string | null = 'a') {
  const calls: Call[] = [];
  let renders = 0;
  const hook = renderHook(
    ({ dep }: { dep: string | null }) => {
      renders++;
      return useAsyncResult(
        (signal) =>
          dep === null
            ? null
            : new Promise<string>((resolve, reject) => calls.push({ dep, signal, resolve: (v) => resolve(`${dep}:${v}`), reject })),
        [dep],
        options,
      );
    },
    { initialProps: { dep: first } },
  );
  const call = (dep: string) => calls.filter((c) => c.dep === dep).at(-1)!;
  const answer = (dep: string, v = 'ok') => act(async () => call(dep).resolve(v));
  const fail = (dep: string, e: unknown) => act(async () => call(dep).reject(e));
  return { ...hook, calls, call, answer, fail, renders: () => renders };
}

const state = (r: { current: { value: unknown; pending: boolean; error: unknown } }) => [r.current.value, r.current.pending, r.current.error];

describe('useAsyncResult', () => {
  it('is pending until the answer, then holds it', async () => {
    const h = setup();
    expect(state(h.result)).toEqual([undefined, true, undefined]);
    await h.answer('a');
    expect(state(h.result)).toEqual(['a:ok', false, undefined]);
  });

  it.each([
    ['the old answer first', ['a', 'b']],
    ['the old answer last', ['b', 'a']],
  ])('drops the answer of a call whose deps changed (%s)', async (_, order) => {
    const h = setup();
    h.rerender({ dep: 'b' });
    expect(h.call('a').signal.aborted).toBe(true);
    expect(h.call('b').signal.aborted).toBe(false);
    for (const dep of order) await h.answer(dep);
    expect(state(h.result)).toEqual(['b:ok', false, undefined]);
  });

  it('drops a failure of a superseded call', async () => {
    const h = setup();
    h.rerender({ dep: 'b' });
    await h.fail('a', new Error('late'));
    expect(state(h.result)).toEqual([undefined, true, undefined]);
    await h.answer('b');
    expect(state(h.result)).toEqual(['b:ok', false, undefined]);
  });

  it.each([
    ['answer', (h: ReturnType<typeof setup>) => h.answer('a')],
    ['failure', (h: ReturnType<typeof setup>) => h.fail('a', new Error('late'))],
  ])('sets nothing after unmounting (a late %s)', async (_, settle) => {
    const h = setup();
    h.unmount();
    expect(h.call('a').signal.aborted).toBe(true);
    const before = h.renders();
    await settle(h);
    expect(h.renders()).toBe(before);
  });

  it.each([
    ['an Error', new Error('engine down'), 'engine down'],
    ['a string', 'offline', 'offline'],
    ['no reason', undefined, 'The call failed without a reason'],
  ])('reports a rejection with %s as an error, not as an empty answer', async (_, reason, message) => {
    const h = setup({ keep: true });
    await h.answer('a');
    h.rerender({ dep: 'b' });
    await h.fail('b', reason);
    expect([h.result.current.value, h.result.current.pending]).toEqual([undefined, false]);
    const e = h.result.current.error;
    expect(e instanceof Error ? e.message : e).toBe(message);
    // the next call clears the error while it runs
    h.rerender({ dep: 'c' });
    expect(state(h.result)).toEqual([undefined, true, undefined]);
  });

  it('reports a call that throws before it returns a promise', () => {
    const { result } = renderHook(() =>
      useAsyncResult(() => {
        throw new Error('bad input');
      }, []),
    );
    expect([result.current.pending, (result.current.error as Error).message]).toEqual([false, 'bad input']);
  });

  it.each([
    [{}, undefined],
    [{ keep: true }, 'a:ok'],
  ])('with options %j, shows %j while the next call runs', async (options, shown) => {
    const h = setup(options);
    await h.answer('a');
    h.rerender({ dep: 'b' });
    expect(state(h.result)).toEqual([shown, true, undefined]);
    await h.answer('b');
    expect(state(h.result)).toEqual(['b:ok', false, undefined]);
  });

  it.each([[{}], [{ keep: true }]])('is idle when there is nothing to run, and drops the call in flight (options %j)', async (options) => {
    const h = setup(options, null);
    expect(state(h.result)).toEqual([undefined, false, undefined]);
    h.rerender({ dep: 'a' });
    await h.answer('a');
    h.rerender({ dep: 'b' });
    h.rerender({ dep: null });
    expect(state(h.result)).toEqual([undefined, false, undefined]);
    await h.answer('b');
    expect(state(h.result)).toEqual([undefined, false, undefined]);
    expect(h.calls.map((c) => [c.dep, c.signal.aborted])).toEqual([
      ['a', true],
      ['b', true],
    ]);
  });

  it('runs again only when the deps change', async () => {
    const h = setup();
    h.rerender({ dep: 'a' });
    await h.answer('a');
    h.rerender({ dep: 'a' });
    expect(h.calls).toHaveLength(1);
    expect(state(h.result)).toEqual(['a:ok', false, undefined]);
  });
});
