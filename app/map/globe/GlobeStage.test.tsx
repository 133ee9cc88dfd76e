import { act, cleanup, render, screen, fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useGraphicsCheck } from './GlobeStage';
import { failureDetail, initializingCaption, isSoftwareRenderer, retryDelayMs, type GraphicsInfo } from './graphics';
import { camera } from './camera';

function Probe({ probe }: { probe: () => GraphicsInfo | void }) {
  const [check, retry] = useGraphicsCheck(probe);
  return (
    <div>
      <span data-testid="state">{check.state === 'checking' ? initializingCaption(check.attempt) : check.state}</span>
      {check.state === 'ready' && <span data-testid="software">{String(check.software)}</span>}
      {check.state === 'failed' && <span data-testid="error">{failureDetail(check.error)}</span>}
      <button onClick={retry}>retry</button>
    </div>
  );
}

describe('graphics start-up check', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('retries five times after 300 ms × 1.5^attempt, then fails with the reason', async () => {
    const probe = vi.fn<() => void>(() => {
      throw new Error('WebGL is not available');
    });
    render(<Probe probe={probe} />);
    expect(probe).toHaveBeenCalledTimes(1);
    for (let attempt = 1; attempt <= 5; attempt++) {
      expect(screen.getByTestId('state').textContent).toBe(`Initializing (${attempt}/5)`);
      await act(async () => void vi.advanceTimersByTime(retryDelayMs(attempt, false) - 1));
      expect(probe).toHaveBeenCalledTimes(attempt);
      await act(async () => void vi.advanceTimersByTime(1));
      expect(probe).toHaveBeenCalledTimes(attempt + 1);
    }
    expect(screen.getByTestId('state').textContent).toBe('failed');
    expect(screen.getByTestId('error').textContent).toBe('WebGL is not available. Try closing other tabs or restarting the browser.');
    probe.mockImplementation(() => {});
    fireEvent.click(screen.getByText('retry'));
    expect(screen.getByTestId('state').textContent).toBe('ready');
  });

  it('succeeds on a later attempt; Apple phones wait twice as long', async () => {
    let calls = 0;
    render(<Probe probe={() => { if (++calls < 3) throw new Error('x'); }} />);
    await act(async () => void vi.advanceTimersByTime(retryDelayMs(1, false)));
    await act(async () => void vi.advanceTimersByTime(retryDelayMs(2, false)));
    expect(screen.getByTestId('state').textContent).toBe('ready');
    expect(retryDelayMs(2, true)).toBe(1350);
    expect(failureDetail('')).toBe('Graphics failed after multiple attempts. Try closing other tabs or restarting the browser.');
  });
});

describe('software drawing', () => {
  it.each([
    ['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)', true],
    ['llvmpipe (LLVM 15.0.6, 256 bits)', true],
    ['softpipe', true],
    ['Microsoft Basic Render Driver', true],
    ['ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)', false],
    ['Mesa Intel(R) UHD Graphics 620 (KBL GT2)', false],
    ['Apple M1', false],
    ['WebKit WebGL', false],
    ['', false],
  ])('%s → %s', (name, software) => expect(isSoftwareRenderer(name)).toBe(software));

  it('the check passes on what the probe learnt; a probe that says nothing means a GPU', () => {
    render(<Probe probe={() => ({ software: true })} />);
    expect(screen.getByTestId('software').textContent).toBe('true');
    cleanup();
    render(<Probe probe={() => {}} />);
    expect(screen.getByTestId('software').textContent).toBe('false');
  });
});

describe('camera operations', () => {
  it.each([
    ['flyTo default', camera.flyTo(1, 2, undefined, undefined, false), { lat: 1, lng: 2, altitude: 1.5 }, 1000],
    ['flyTo small screen', camera.flyTo(1, 2, undefined, undefined, true), { lat: 1, lng: 2, altitude: 3 }, 1000],
    ['zoomToCity', camera.zoomToCity(1, 2), { lat: 1, lng: 2, altitude: 0.4 }, 1500],
    ['zoomIn', camera.zoomIn({ lat: 0, lng: 0, altitude: 2 }), { altitude: 1.4 }, 500],
    ['zoomIn floor', camera.zoomIn({ lat: 0, lng: 0, altitude: 0.12 }), { altitude: 0.1 }, 500],
    ['zoomOut ceiling', camera.zoomOut({ lat: 0, lng: 0, altitude: 4 }), { altitude: 5 }, 500],
    ['resetView', camera.resetView(false), { lat: 0, lng: 0, altitude: 2 }, 1000],
    ['resetView small', camera.resetView(true), { lat: 0, lng: 0, altitude: 3 }, 1000],
  ])('%s', (_n, move, pov, ms) => {
    expect(move.pov).toEqual(pov);
    expect(move.durationMs).toBe(ms);
  });
});
