import { describe, expect, it } from 'vitest';
import { astroCaption, combineProgress, scoutCaption, stepShown, SCOUT_COMPLETE_CAPTION } from './progressPresentation';

const idleScout = { scoutPhase: 'idle', scoutPercent: 0 };

describe('progress combination', () => {
  it.each([
    [0, 0],
    [10, 6],
    [45, 27],
    [99, 59],
  ])('a line calculation at %d%% gives the total %d', (percent, total) => {
    const r = combineProgress({ astroLoading: true, astroPercent: percent, ...idleScout });
    expect(r.phase).toBe('astro');
    expect(r.total).toBe(total);
  });

  it('a running line calculation wins over an active scout run', () => {
    const r = combineProgress({ astroLoading: true, astroPercent: 50, scoutPhase: 'scoring', scoutPercent: 80 });
    expect(r.phase).toBe('astro');
  });

  it.each([
    [0, 60],
    [50, 80],
    [100, 100],
  ])('a scout run at %d%% gives the total %d', (percent, total) => {
    const r = combineProgress({ astroLoading: false, astroPercent: 100, scoutPhase: 'scoring', scoutPercent: percent });
    expect(r).toMatchObject({ phase: 'scout', total });
  });

  it('a completed scout gives 100 with its caption', () => {
    expect(combineProgress({ astroLoading: false, astroPercent: 100, scoutPhase: 'complete', scoutPercent: 100 })).toEqual({
      phase: 'complete',
      total: 100,
      caption: SCOUT_COMPLETE_CAPTION,
    });
  });

  it.each([
    [0, 'Drawing your lines...'],
    [9.9, 'Drawing your lines...'],
    [10, 'Connecting to planetary ephemeris...'],
    [34, 'Tracing planetary positions across time...'],
    [35, 'Calculating angular relationships...'],
    [64, 'Mapping power zones on Earth...'],
    [79, 'Weaving your cosmic blueprint...'],
    [91, 'Finalizing celestial alignments...'],
    [92, 'Preparing your map...'],
  ])('astro caption at %d%%', (percent, caption) => {
    expect(astroCaption(percent)).toBe(caption);
  });

  it.each([
    [5, undefined, 'Getting the city list ready...'],
    [24, undefined, 'Scanning cities worldwide...'],
    [49, undefined, 'Analyzing planetary influences...'],
    [74, undefined, 'Ranking best locations...'],
    [89, undefined, 'Finalizing recommendations...'],
    [95, undefined, 'Almost there...'],
    [5, 'Scoring love (3/7)', 'Scoring love (3/7)'],
  ])('scout caption at %d%% with detail %j', (percent, detail, caption) => {
    expect(scoutCaption(percent, detail)).toBe(caption);
  });
});

describe('shown value easing', () => {
  it.each([
    [0, 100, 8],
    [90, 100, 90.8],
    [99, 100, 99.5],
    [100, 0, 85],
    [10, 8, 9.5],
    [50, 50.4, 50.4],
    [50, 49.6, 49.6],
  ])('from %d toward %d moves to %d', (shown, total, next) => {
    expect(stepShown(shown, total)).toBeCloseTo(next, 10);
  });

  it('reaches the total and stays there', () => {
    let shown = 0;
    for (let frame = 0; frame < 200; frame++) shown = stepShown(shown, 73);
    expect(shown).toBe(73);
  });
});
