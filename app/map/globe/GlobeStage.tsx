// Shows the globe only once 3D graphics are available (with retries), and catches faults of
// the renderer with a way to load it again.
import { Component, forwardRef, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { GlobeView, type GlobeHandle, type GlobeViewProps } from './GlobeView';
import { failureDetail, initializingCaption, isApplePhoneOrTablet, MAX_GRAPHICS_ATTEMPTS, probeWebGL, retryDelayMs, type GraphicsInfo } from './graphics';

type Check = { state: 'checking'; attempt: number } | { state: 'ready'; software: boolean } | { state: 'failed'; error: string };

export function useGraphicsCheck(probe: () => GraphicsInfo | void = probeWebGL): [Check, () => void] {
  const [check, setCheck] = useState<Check>({ state: 'checking', attempt: 0 });
  const probeRef = useRef(probe);
  probeRef.current = probe;
  useEffect(() => {
    if (check.state !== 'checking') return;
    const run = () => {
      try {
        const info = probeRef.current();
        setCheck({ state: 'ready', software: info?.software ?? false });
      } catch (e) {
        const next = check.attempt + 1;
        if (next > MAX_GRAPHICS_ATTEMPTS) setCheck({ state: 'failed', error: e instanceof Error ? e.message : '' });
        else setCheck({ state: 'checking', attempt: next });
      }
    };
    if (check.attempt === 0) {
      run();
      return;
    }
    const timer = setTimeout(run, retryDelayMs(check.attempt, isApplePhoneOrTablet()));
    return () => clearTimeout(timer);
  }, [check]);
  const retry = useCallback(() => setCheck({ state: 'checking', attempt: 0 }), []);
  return [check, retry];
}

class GlobeFaultBoundary extends Component<{ children: ReactNode; fault: Error | null; onRetry: () => void }, { error: Error | null }> {
  override state = { error: null as Error | null };
  static getDerivedStateFromError(error: Error) {
    return { error };
  }
  override render() {
    const error = this.state.error ?? this.props.fault;
    if (!error) return this.props.children;
    return (
      <div className="globe-state" role="alert" data-globe-state="fault">
        <p className="globe-state-title">Globe loading failed</p>
        <button
          type="button"
          onClick={() => {
            this.setState({ error: null });
            this.props.onRetry();
          }}
        >
          Retry
        </button>
      </div>
    );
  }
}

export interface GlobeStageProps extends GlobeViewProps {
  probe?: () => GraphicsInfo | void;
}

export const GlobeStage = forwardRef<GlobeHandle, GlobeStageProps>(function GlobeStage({ probe, ...props }, ref) {
  const [check, retryCheck] = useGraphicsCheck(probe);
  const [fault, setFault] = useState<Error | null>(null);
  const [generation, setGeneration] = useState(0);
  const onFault = useCallback((e: Error) => setFault(e), []);

  if (check.state === 'checking') {
    return (
      <div className="globe-state" data-globe-state="checking">
        <div className="globe-spinner" aria-hidden="true" />
        {check.attempt > 0 && <p>{initializingCaption(check.attempt)}</p>}
      </div>
    );
  }
  if (check.state === 'failed') {
    return (
      <div className="globe-state" role="alert" data-globe-state="unavailable">
        <p className="globe-state-title">3D Globe Not Available</p>
        <p>Your device couldn't load the 3D globe, but you can still explore your best locations using Scout.</p>
        <p className="globe-state-error">{failureDetail(check.error)}</p>
        <button type="button" onClick={retryCheck}>
          Try Loading Globe Again
        </button>
        <p className="globe-state-tip">Tip: Close other browser tabs or restart the app</p>
      </div>
    );
  }
  return (
    <GlobeFaultBoundary
      fault={fault}
      onRetry={() => {
        setFault(null);
        setGeneration((g) => g + 1);
      }}
    >
      <GlobeView key={generation} ref={ref} {...props} softwareRendering={check.software} onFault={onFault} />
    </GlobeFaultBoundary>
  );
});
