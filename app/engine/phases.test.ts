import { describe, expect, it, vi } from 'vitest';
import { postMoving, transferablesOf } from './phases';

// A line result as the engine worker posts it: the point lists are views onto one packed copy.
function packedResult() {
  const tape = new Float64Array([0, 10, 1, 11, 2, 12, 5, 50, 6, 60]);
  return {
    tape,
    reply: {
      type: 'lines',
      id: 'r1',
      lines: {
        julian_date: 2447993.6,
        planetary_lines: [
          { planet: 'Sun', line_type: 'MC', points: tape.subarray(0, 6), color: '#E8871E' },
          { planet: 'Moon', line_type: 'IC', points: tape.subarray(6, 10), color: '#C0C0C0' },
        ],
        aspect_lines: [],
        paran_lines: [{ planet1: 'Sun', planet2: 'Moon', latitude: 12 }],
      },
      resolvedBirth: { instant: { julianDate: 2447993.6 } },
    },
  };
}

describe('the buffers a reply moves', () => {
  it.each([
    ['views onto one copy give that one buffer', () => packedResult().reply, 1],
    ['a reply without typed arrays moves nothing', () => ({ type: 'answer', id: 'a', value: [{ planet: 'Sun', source: 'kernel' }] }), 0],
    ['a shared buffer is never moved', () => ({ value: { points: new Float64Array(new SharedArrayBuffer(32)) } }), 0],
    ['two separate copies move both', () => ({ a: new Float64Array(2), b: [{ c: new Float32Array(4) }] }), 2],
  ])('%s', (_name, make, count) => {
    expect(transferablesOf(make())).toHaveLength(count);
  });

  it('reaches the page whole and leaves the worker no copy', async () => {
    const { tape, reply } = packedResult();
    const { port1, port2 } = new MessageChannel();
    const got = new Promise<typeof reply>((resolve) => (port2.onmessage = (e) => resolve(e.data)));
    postMoving((m, transfer) => port1.postMessage(m, transfer), reply);
    const received = await got;
    port1.close();
    port2.close();
    expect(tape.buffer.byteLength).toBe(0); // moved, not copied
    expect([...received.lines.planetary_lines[0]!.points]).toEqual([0, 10, 1, 11, 2, 12]);
    expect([...received.lines.planetary_lines[1]!.points]).toEqual([5, 50, 6, 60]);
    // still views onto one buffer on the receiving side
    expect(received.lines.planetary_lines[0]!.points.buffer).toBe(received.lines.planetary_lines[1]!.points.buffer);
    expect(received.lines.paran_lines).toEqual(reply.lines.paran_lines);
  });

  it('posts a copy when a buffer refuses to move', () => {
    const { reply } = packedResult();
    const post = vi.fn((_m: unknown, transfer: Transferable[]) => {
      if (transfer.length) throw new DOMException('not detachable', 'DataCloneError');
    });
    postMoving(post, reply);
    expect(post).toHaveBeenCalledTimes(2);
    expect(post.mock.calls[1]).toEqual([reply, []]);
  });

  it("keeps the engine's memory with the engine", async () => {
    const memory = new WebAssembly.Memory({ initial: 1 });
    const view = new Float64Array(memory.buffer, 0, 4);
    view.set([1, 2, 3, 4]);
    const { port1, port2 } = new MessageChannel();
    const got = new Promise<{ points: Float64Array }>((resolve) => (port2.onmessage = (e) => resolve(e.data)));
    postMoving((m, transfer) => port1.postMessage(m, transfer), { points: view });
    const received = await got;
    port1.close();
    port2.close();
    expect(memory.buffer.byteLength).toBe(65536);
    expect([...received.points]).toEqual([1, 2, 3, 4]);
  });
});
