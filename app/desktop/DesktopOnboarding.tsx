// The desktop's first-run view: three steps, then the launch screen and the guest workspace with
// the birth-data dialog open.
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { markAppReady } from '../shared/appReady';
import { ChatDemo, DuoDemo, GlobeDemo, PlacesDemo } from './FeatureDemos';
import { ArrowIcon, LockIcon } from './icons';
import { LaunchScreen } from './LaunchScreen';
import { writeOnboarded } from './onboardingFlag';
import { initialOnboarding, isOnboardingKey, onboardingReducer, STEP_KEYS } from './onboardingState';
import { SignInNotice } from './SignInNotice';
import './onboarding.css';

const FEATURES: { title: string; body: string; demo: () => ReactNode }[] = [
  {
    title: '3D Interactive Globe',
    body: 'Spin the earth and watch your planetary lines glow across it in real time.',
    demo: GlobeDemo,
  },
  {
    title: 'AI Astrologer',
    body: 'Ask what any place means for you — answers grounded in your own lines.',
    demo: ChatDemo,
  },
  {
    title: 'Find Your Places',
    body: 'Thousands of cities scored against your chart for love, career, and growth.',
    demo: PlacesDemo,
  },
  {
    title: 'Duo Compatibility',
    body: 'Compare two charts to find the spots where you both thrive.',
    demo: DuoDemo,
  },
];

function whenIdle(run: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const id = window.requestIdleCallback(run);
    return () => window.cancelIdleCallback(id);
  }
  const id = window.setTimeout(run, 200);
  return () => window.clearTimeout(id);
}

// When the page is idle after the view's first frame has been drawn: the workspace module's
// download and parse never hold up that frame.
function afterFirstFrameWhenIdle(run: () => void): () => void {
  let cancel = () => {};
  let frame = window.requestAnimationFrame(() => {
    frame = window.requestAnimationFrame(() => {
      frame = 0;
      cancel = whenIdle(run);
    });
  });
  return () => {
    if (frame) window.cancelAnimationFrame(frame);
    cancel();
  };
}

function StepContent({ step, onNext, onSignIn }: { step: number; onNext: () => void; onSignIn: () => void }) {
  switch (step) {
    case 0:
      return (
        <>
          <img className="onboarding-logo brand-logo" src="/logo.webp" alt="Lineatlas" width={96} height={96} />
          <h1>Welcome to LineAtlas</h1>
          <p className="lead">
            The astrocartography studio — your birth chart, mapped across the entire planet. Now on your desktop.
          </p>
          <button type="button" className="primary-button" onClick={onNext}>
            Get started <ArrowIcon />
          </button>
          <button type="button" className="text-button" onClick={onSignIn}>
            I already have an account — sign in
          </button>
        </>
      );
    case 1:
      return (
        <>
          <h1>Your world, mapped to your chart</h1>
          <div className="feature-grid">
            {FEATURES.map(({ title, body, demo: Demo }) => (
              <article className="feature-card" key={title}>
                <div>
                  <h2>{title}</h2>
                  <p>{body}</p>
                </div>
                <Demo />
              </article>
            ))}
          </div>
          <button type="button" className="primary-button" onClick={onNext}>
            Continue <ArrowIcon />
          </button>
        </>
      );
    default:
      return (
        <>
          <div className="onboarding-lock">
            <LockIcon />
          </div>
          <h1>Let's draw your lines</h1>
          <p className="lead">
            Next, we'll ask for your birth date, time, and city — that's everything LineAtlas needs to map your chart
            onto the globe.
          </p>
          <button type="button" className="primary-button" onClick={onNext}>
            Enter my birth details <ArrowIcon />
          </button>
        </>
      );
  }
}

/** `loadWorkspace` loads the workspace's module: preloaded while the user reads, awaited on finishing. */
export function DesktopOnboarding({ loadWorkspace }: { loadWorkspace: () => Promise<unknown> }) {
  const [state, dispatch] = useReducer(onboardingReducer, initialOnboarding);
  const navigate = useNavigate();
  const finishStarted = useRef(false);

  useLayoutEffect(() => markAppReady(), []);

  // Preload the workspace so that finishing does not wait for it.
  useEffect(() => afterFirstFrameWhenIdle(() => void loadWorkspace().catch(() => undefined)), [loadWorkspace]);

  const stateRef = useRef(state);
  stateRef.current = state;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const s = stateRef.current;
      if (!isOnboardingKey(e.key) || s.signInOpen || s.finishing || e.altKey || e.ctrlKey || e.metaKey) return;
      // The keys act on the view, not on whichever button has the focus.
      e.preventDefault();
      dispatch({ type: 'key', key: e.key });
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  useEffect(() => {
    if (!state.finishing || finishStarted.current) return;
    finishStarted.current = true;
    writeOnboarded();
    void loadWorkspace()
      .catch(() => undefined)
      // The last step promised the birth form: the workspace opens with it.
      .then(() => navigate('/guest?action=birth', { replace: true }));
  }, [state.finishing, navigate, loadWorkspace]);

  const next = useCallback(() => dispatch({ type: 'next' }), []);
  const openSignIn = useCallback(() => dispatch({ type: 'openSignIn' }), []);
  const closeSignIn = useCallback(() => dispatch({ type: 'closeSignIn' }), []);

  if (state.finishing) return <LaunchScreen />;

  return (
    <main className="onboarding" data-view="onboarding" data-step={state.step}>
      <div className="onboarding-stage">
        {state.leaving !== null && (
          <section
            key={`leave-${state.leaving}`}
            className="onboarding-step step-leave"
            aria-hidden="true"
            inert
            onAnimationEnd={() => dispatch({ type: 'leaveDone' })}
          >
            <StepContent step={state.leaving} onNext={next} onSignIn={openSignIn} />
          </section>
        )}
        <section
          key={`step-${state.step}`}
          className={`onboarding-step${state.leaving !== null ? ' step-enter' : ''}`}
          data-key={STEP_KEYS[state.step]}
        >
          <StepContent step={state.step} onNext={next} onSignIn={openSignIn} />
        </section>
      </div>
      <nav className="onboarding-dots" aria-label="Onboarding steps">
        {STEP_KEYS.map((key, i) => (
          <button
            key={key}
            type="button"
            aria-label={`Step ${i + 1}`}
            aria-current={i === state.step ? 'step' : undefined}
            className={i === state.step ? 'dot dot-current' : 'dot'}
            onClick={() => dispatch({ type: 'goTo', step: i })}
          />
        ))}
      </nav>
      {state.signInOpen && <SignInNotice onClose={closeSignIn} />}
    </main>
  );
}
