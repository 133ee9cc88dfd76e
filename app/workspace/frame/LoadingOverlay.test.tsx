import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LoadingOverlay } from './LoadingOverlay';

describe('loading overlay visibility', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const shown = () => screen.queryByRole('progressbar') !== null;

  it.each([
    ['a long calculation', 5000],
    ['a short one', 100],
  ])('stays 800 ms after loading ends (%s, %i ms)', (_n, loadingMs) => {
    const { rerender } = render(<LoadingOverlay loading percent={10} />);
    expect(shown()).toBe(true);
    act(() => void vi.advanceTimersByTime(loadingMs));
    rerender(<LoadingOverlay loading={false} percent={100} />);
    act(() => void vi.advanceTimersByTime(799));
    expect(shown()).toBe(true);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown()).toBe(false);
  });

  it('never appears without loading, and a new calculation within the 800 ms keeps it up', () => {
    const { rerender } = render(<LoadingOverlay loading={false} percent={0} />);
    expect(shown()).toBe(false);
    rerender(<LoadingOverlay loading percent={0} />);
    rerender(<LoadingOverlay loading={false} percent={100} />);
    act(() => void vi.advanceTimersByTime(500));
    rerender(<LoadingOverlay loading percent={20} />);
    act(() => void vi.advanceTimersByTime(2000));
    expect(shown()).toBe(true);
  });
});
