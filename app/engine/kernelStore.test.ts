import 'fake-indexeddb/auto';
import { describe, expect, it } from 'vitest';
import { kernelFileProblem, MAX_KERNEL_BYTES, readUserKernel, removeUserKernel, saveUserKernel } from './kernelStore';

const spk = (n = 1024) => {
  const b = new Uint8Array(n);
  b.set(new TextEncoder().encode('DAF/SPK '));
  return b;
};

describe('the user\'s ephemeris file', () => {
  it.each([
    ['an SPK file', spk(), null],
    ['an old NAIF/DAF file', new TextEncoder().encode('NAIF/DAF and more'), null],
    ['a text file', new TextEncoder().encode('hello world'), 'x.bsp is not an SPK ephemeris file.'],
    ['an empty file', new Uint8Array(0), 'x.bsp is not an SPK ephemeris file.'],
  ])('%s → %s', (_n, bytes, problem) => {
    expect(kernelFileProblem('x.bsp', bytes)).toBe(problem);
  });

  it('refuses a file over 200 MB before reading its contents', () => {
    const big = { length: MAX_KERNEL_BYTES + 1, subarray: () => spk(8) } as unknown as Uint8Array;
    expect(kernelFileProblem('huge.bsp', big)).toBe('huge.bsp is larger than 200 MB and cannot be used as an ephemeris file.');
  });

  it('is kept, replaced and removed; a refused file changes nothing', async () => {
    expect(await readUserKernel()).toBeNull();
    expect(await saveUserKernel('a.bsp', spk(16), 1)).toBeNull();
    expect(await saveUserKernel('b.bsp', spk(32), 2)).toBeNull();
    expect(await saveUserKernel('notes.txt', new TextEncoder().encode('notes'), 3)).toBe('notes.txt is not an SPK ephemeris file.');
    const kept = await readUserKernel();
    expect([kept?.name, kept?.bytes.length, kept?.addedAt]).toEqual(['b.bsp', 32, 2]);
    expect(await removeUserKernel()).toBe(true);
    expect(await readUserKernel()).toBeNull();
  });
});
