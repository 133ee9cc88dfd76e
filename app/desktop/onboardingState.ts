// Step logic of the desktop onboarding: three steps, keys, dots and the one-time finish.

export const STEP_KEYS = ['welcome', 'features', 'birth'] as const;
export const LAST_STEP = STEP_KEYS.length - 1;

export interface OnboardingState {
  step: number;
  /** The step that is sliding out, while the change animates. */
  leaving: number | null;
  finishing: boolean;
  signInOpen: boolean;
}

export type OnboardingAction =
  | { type: 'next' }
  | { type: 'back' }
  | { type: 'goTo'; step: number }
  | { type: 'key'; key: string }
  | { type: 'leaveDone' }
  | { type: 'openSignIn' }
  | { type: 'closeSignIn' };

export const initialOnboarding: OnboardingState = {
  step: 0,
  leaving: null,
  finishing: false,
  signInOpen: false,
};

function moveTo(state: OnboardingState, step: number): OnboardingState {
  const target = Math.min(Math.max(step, 0), LAST_STEP);
  if (target === state.step) return state;
  return { ...state, step: target, leaving: state.step };
}

export function onboardingReducer(state: OnboardingState, action: OnboardingAction): OnboardingState {
  if (state.finishing) return state;
  switch (action.type) {
    case 'next':
      return state.step >= LAST_STEP ? { ...state, finishing: true, signInOpen: false } : moveTo(state, state.step + 1);
    case 'back':
      return moveTo(state, state.step - 1);
    case 'goTo':
      return moveTo(state, action.step);
    case 'key':
      if (state.signInOpen) return state;
      if (action.key === 'Enter' || action.key === 'ArrowRight') return onboardingReducer(state, { type: 'next' });
      if (action.key === 'ArrowLeft') return onboardingReducer(state, { type: 'back' });
      return state;
    case 'leaveDone':
      return state.leaving === null ? state : { ...state, leaving: null };
    case 'openSignIn':
      return { ...state, signInOpen: true };
    case 'closeSignIn':
      return { ...state, signInOpen: false };
  }
}

/** Keys that the view handles (and whose default action it suppresses). */
export function isOnboardingKey(key: string): boolean {
  return key === 'Enter' || key === 'ArrowRight' || key === 'ArrowLeft';
}
