// Escape closes the top open dialog or panel: each one registers while it is open, and one
// document listener hands the key to the most recent. A control that uses Escape itself (an
// open suggestion list) calls preventDefault, and the key then closes nothing else.
import { useEffect, useRef } from 'react';

type Handler = { current: () => void };
const stack: Handler[] = [];

function onKeyDown(e: KeyboardEvent) {
  if (e.key !== 'Escape' || e.defaultPrevented || e.isComposing) return;
  const top = stack[stack.length - 1];
  if (!top) return;
  e.preventDefault();
  top.current();
}

/** While mounted (and `active`), Escape calls `onEscape` when nothing opened later is still open. */
export function useEscape(onEscape: () => void, active = true): void {
  const handler = useRef(onEscape);
  handler.current = onEscape;
  useEffect(() => {
    if (!active) return;
    stack.push(handler);
    if (stack.length === 1) document.addEventListener('keydown', onKeyDown);
    return () => {
      const i = stack.lastIndexOf(handler);
      if (i >= 0) stack.splice(i, 1);
      if (stack.length === 0) document.removeEventListener('keydown', onKeyDown);
    };
  }, [active]);
}
