import { describe, expect, it } from 'vitest';
import { initialOnboarding, onboardingReducer, type OnboardingAction, type OnboardingState } from './onboardingState';

const run = (actions: OnboardingAction[], from: OnboardingState = initialOnboarding) =>
  actions.reduce(onboardingReducer, from);
const key = (k: string): OnboardingAction => ({ type: 'key', key: k });

describe('onboarding steps', () => {
  it.each([
    ['Enter and ArrowRight advance', [key('Enter'), key('ArrowRight')], 2, false],
    ['ArrowLeft on step 0 stays', [key('ArrowLeft'), key('ArrowLeft')], 0, false],
    ['ArrowLeft goes back one step', [key('Enter'), key('Enter'), key('ArrowLeft')], 1, false],
    ['other keys do nothing', [key('a'), key('Escape'), key('ArrowDown')], 0, false],
    ['Enter on step 2 finishes', [key('Enter'), key('Enter'), key('Enter')], 2, true],
    ['dots jump to a step', [{ type: 'goTo', step: 2 }], 2, false],
    ['dots are clamped', [{ type: 'goTo', step: 9 }, { type: 'goTo', step: -3 }], 0, false],
    ['keys are ignored while sign-in is open', [{ type: 'openSignIn' }, key('Enter'), key('Enter')], 0, false],
    ['keys work again after sign-in closes', [{ type: 'openSignIn' }, { type: 'closeSignIn' }, key('Enter')], 1, false],
  ] as const)('%s', (_name, actions, step, finishing) => {
    const s = run([...actions]);
    expect(s.step).toBe(step);
    expect(s.finishing).toBe(finishing);
  });

  it('once finishing, nothing changes any more', () => {
    const finishing = run([{ type: 'goTo', step: 2 }, key('Enter')]);
    expect(finishing.finishing).toBe(true);
    for (const a of [key('Enter'), key('ArrowLeft'), { type: 'next' }, { type: 'goTo', step: 0 }, { type: 'openSignIn' }] as const)
      expect(onboardingReducer(finishing, a)).toBe(finishing);
  });

  it('a step change remembers the leaving step until its animation ends', () => {
    const moved = run([key('Enter')]);
    expect(moved.leaving).toBe(0);
    expect(onboardingReducer(moved, { type: 'leaveDone' }).leaving).toBeNull();
    expect(onboardingReducer(initialOnboarding, { type: 'goTo', step: 0 })).toBe(initialOnboarding);
  });
});
