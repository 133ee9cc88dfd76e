// The current birth feeding the line controller of the engine bridge (which sends it to the
// engine worker as entered: the worker resolves its instant and computes its lines).
import { useEffect, useState } from 'react';
import type { Birth } from '../birth/birth';
import { createLineController, type AstroLinesState, type LineController } from '../engine/engineBridge';
import { DEFAULT_LINE_OPTIONS, type LineOptionSettings } from './lineOptions';

const IDLE: AstroLinesState = { result: null, loading: false, error: null, backend: null, progress: null };

export interface Lines extends AstroLinesState {
  /** False when this build has no line engine to drive. */
  available: boolean;
}

/** The birth's lines drawn by `lineOptions` (the engine's defaults unless given). */
export function useLines(birth: Birth | null, lineOptions: LineOptionSettings = DEFAULT_LINE_OPTIONS): Lines {
  const [controller, setController] = useState<LineController | null | undefined>(undefined);
  const [state, setState] = useState<AstroLinesState>(IDLE);

  useEffect(() => {
    let live = true;
    let unsubscribe = () => {};
    void createLineController().then((c) => {
      if (!live) return;
      setController(c);
      if (c) {
        unsubscribe = c.subscribe(() => setState(c.getState()));
        setState(c.getState());
      }
    });
    return () => {
      live = false;
      unsubscribe();
    };
  }, []);

  const { lines_of, moon_parallax, refraction } = lineOptions;
  useEffect(() => {
    controller?.setLineOptions?.({ lines_of, moon_parallax, refraction });
  }, [controller, lines_of, moon_parallax, refraction]);

  useEffect(() => {
    controller?.setBirth(birth);
  }, [controller, birth]);

  return { ...state, available: controller !== null };
}
