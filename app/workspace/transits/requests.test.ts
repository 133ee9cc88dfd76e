import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BURST_MS } from './scrubber';
import { Burst, LatestOnly } from './requests';

describe('the burst rule', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('five changes within 150 ms compute once, with the last value', () => {
    const run = vi.fn();
    const b = new Burst<number>(BURST_MS, run);
    for (let i = 1; i <= 5; i++) {
      b.push(i);
      vi.advanceTimersByTime(30);
    }
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(BURST_MS);
    expect(run.mock.calls).toEqual([[5]]);
  });

  it('changes further apart than the delay each compute; a cancelled burst computes nothing', () => {
    const run = vi.fn();
    const b = new Burst<number>(BURST_MS, run);
    b.push(1);
    vi.advanceTimersByTime(BURST_MS);
    b.push(2);
    vi.advanceTimersByTime(BURST_MS);
    b.push(3);
    b.cancel();
    vi.advanceTimersByTime(BURST_MS * 2);
    expect(run.mock.calls).toEqual([[1], [2]]);
  });
});

/** A request function whose answers the test releases by hand. */
function manual() {
  const pending: { q: number; resolve: (r: string | undefined) => void; reject: (e: unknown) => void }[] = [];
  const request = vi.fn((q: number) => new Promise<string | undefined>((resolve, reject) => pending.push({ q, resolve, reject })));
  return { pending, request };
}
const flush = () => new Promise((r) => setTimeout(r, 0));

describe('newest-wins requests', () => {
  it('runs one at a time, skips the overtaken waiting ones and delivers only the newest answer', async () => {
    const { pending, request } = manual();
    const results: string[] = [];
    const busy: boolean[] = [];
    const l = new LatestOnly<number, string>(request, { onResult: (r) => results.push(r), onBusy: (b) => busy.push(b) });
    l.submit(1);
    l.submit(2);
    l.submit(3);
    expect(request.mock.calls).toEqual([[1]]);
    pending[0]!.resolve('one');
    await flush();
    // the answer for 1 was overtaken; 2 never ran; 3 runs now
    expect(results).toEqual([]);
    expect(request.mock.calls).toEqual([[1], [3]]);
    pending[1]!.resolve('three');
    await flush();
    expect(results).toEqual(['three']);
    expect(busy.at(-1)).toBe(false);
  });

  it('a failure keeps the last answer; a cancelled request delivers nothing', async () => {
    const { pending, request } = manual();
    const results: string[] = [];
    const l = new LatestOnly<number, string>(request, { onResult: (r) => results.push(r), onBusy: () => {} });
    l.submit(1);
    pending[0]!.resolve('one');
    await flush();
    l.submit(2);
    pending[1]!.reject(new Error('engine gone'));
    await flush();
    l.submit(3);
    pending[2]!.resolve(undefined);
    await flush();
    l.submit(4);
    l.cancel();
    pending[3]!.resolve('four');
    await flush();
    expect(results).toEqual(['one']);
    l.submit(5);
    pending[4]!.resolve('five');
    await flush();
    expect(results).toEqual(['one', 'five']);
  });
});
