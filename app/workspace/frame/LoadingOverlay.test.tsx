import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LoadingOverlay, type OverlayScout } from './LoadingOverlay';

const shown = () => screen.queryByRole('progressbar') !== null;
const card = () => document.querySelector('[data-view="loading-overlay"]');
const caption = () => screen.getByRole('status').textContent;
const barValue = () => Number(screen.getByRole('progressbar').getAttribute('aria-valuenow'));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('loading overlay visibility', () => {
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

describe('loading overlay: the scout phase', () => {
  const onViewResults = vi.fn();
  const scout = (phase: string, percent: number, run: number, detail?: string): OverlayScout => ({ phase, percent, run, detail, onViewResults });
  beforeEach(() => onViewResults.mockClear());

  it.each([
    // lines below 100 %: the astro phase, whatever the scout does
    ['lines at 50 %, scout running', true, 50, scout('computing', 40, 1), 'astro', 30, 'Mapping power zones on Earth...'],
    // the scout running: 60 + 0.4 × its percent; its own detail text wins over the fixed captions
    ['scout at 50 % with its detail', false, 100, scout('computing', 50, 1, 'Analyzing Love...'), 'scout', 80, 'Analyzing Love...'],
    ['scout at 30 % without detail', false, 100, scout('computing', 30, 1), 'scout', 72, 'Analyzing planetary influences...'],
    ['scout starting', false, 100, scout('initializing', 0, 1), 'scout', 60, 'Getting the city list ready...'],
  ])('%s: phase %s', (_name, loading, percent, s, phase, total, text) => {
    render(<LoadingOverlay loading={loading} percent={percent} scout={s} />);
    act(() => void vi.advanceTimersByTime(3000));
    expect(card()!.getAttribute('data-phase')).toBe(phase);
    expect(barValue()).toBe(total);
    expect(caption()).toBe(text);
  });

  it('lines, then the scout, then its completion with "View Results"; gone by itself a few seconds later', () => {
    const { rerender } = render(<LoadingOverlay loading percent={20} scout={scout('idle', 0, 0)} />);
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('computing', 0, 1, 'Starting analysis...')} />);
    expect(card()!.getAttribute('data-phase')).toBe('scout');
    expect(screen.queryByRole('button', { name: 'View Results' })).toBeNull();
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 1, 'Scout analysis complete!')} />);
    expect(caption()).toBe('Scout analysis complete!');
    expect(screen.getByText('You can minimize this and explore the globe')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(5000));
    expect(barValue()).toBe(100);
    expect(shown()).toBe(true); // longer than the 800 ms of a calculation: time to see the results' button
    act(() => void vi.advanceTimersByTime(1000));
    expect(shown()).toBe(false);
    // the same run's completion does not come back
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 1, 'Scout analysis complete!')} />);
    act(() => void vi.advanceTimersByTime(100));
    expect(shown()).toBe(false);
  });

  it('a completed run shows a full bar at once, not the eased value on its way there', () => {
    const { rerender } = render(<LoadingOverlay loading={false} percent={100} scout={scout('computing', 10, 5)} />);
    act(() => void vi.advanceTimersByTime(3000));
    expect(barValue()).toBe(64);
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 5)} />);
    expect(caption()).toBe('Scout analysis complete!');
    expect(barValue()).toBe(100);
    const fill = screen.getByRole('progressbar').firstElementChild as HTMLElement;
    expect(fill.style.width).toBe('100%');
  });

  it('"View Results" opens the results and puts the card away', () => {
    const { rerender } = render(<LoadingOverlay loading={false} percent={100} scout={scout('computing', 50, 2)} />);
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 2)} />);
    fireEvent.click(screen.getByRole('button', { name: 'View Results' }));
    expect(onViewResults).toHaveBeenCalledTimes(1);
    expect(card()).toBeNull();
  });

  it('a run that started and ended between two renders (a cache hit) still shows its completion', () => {
    const { rerender } = render(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 3)} />);
    act(() => void vi.advanceTimersByTime(7000));
    expect(card()).toBeNull();
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 4)} />);
    expect(screen.getByRole('button', { name: 'View Results' })).toBeTruthy();
  });

  it('an earlier run’s completion is not shown again after a new line calculation', () => {
    // the card mounts with run 1 already complete: nothing to show
    const { rerender } = render(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 1)} />);
    expect(card()).toBeNull();
    rerender(<LoadingOverlay loading percent={40} scout={scout('complete', 100, 1)} />);
    expect(card()!.getAttribute('data-phase')).toBe('astro');
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 1)} />);
    expect(screen.queryByRole('button', { name: 'View Results' })).toBeNull();
    act(() => void vi.advanceTimersByTime(800));
    expect(card()).toBeNull();
  });

  it('minimised, it stays away for the rest of the work and comes back for the next calculation', () => {
    const { rerender } = render(<LoadingOverlay loading percent={10} scout={scout('idle', 0, 0)} />);
    fireEvent.click(screen.getByRole('button', { name: 'Minimize progress' }));
    expect(card()).toBeNull();
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('computing', 20, 1)} />);
    rerender(<LoadingOverlay loading={false} percent={100} scout={scout('complete', 100, 1)} />);
    expect(card()).toBeNull();
    act(() => void vi.advanceTimersByTime(7000));
    rerender(<LoadingOverlay loading percent={10} scout={scout('complete', 100, 1)} />);
    expect(card()!.getAttribute('data-phase')).toBe('astro');
  });
});
