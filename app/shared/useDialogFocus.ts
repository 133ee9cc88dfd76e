// Keyboard focus for a modal dialog: it moves into the dialog when it opens, Tab and Shift+Tab
// cycle inside it (only the dialog opened last, as with Escape), and it goes back to what opened
// the dialog when it closes.
import { useEffect, useRef, useState, type RefObject } from 'react';

const FOCUSABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]',
  '[contenteditable="true"]',
].join(',');

/** The elements of `root` that Tab reaches, in document order. */
export function tabbables(root: HTMLElement): HTMLElement[] {
  const all = [...root.querySelectorAll<HTMLElement>(FOCUSABLE)];
  return all.filter((el) => {
    if (el.tabIndex < 0 || el.closest('[inert]') || el.closest('[hidden]')) return false;
    // not drawn (display: none somewhere above, visibility: hidden); where the check exists
    if (typeof el.checkVisibility === 'function' && !el.checkVisibility({ visibilityProperty: true })) return false;
    // a radio group takes one Tab stop: its checked button, else its first
    if (el instanceof HTMLInputElement && el.type === 'radio' && el.name) {
      const group = all.filter((r): r is HTMLInputElement => r instanceof HTMLInputElement && r.type === 'radio' && r.name === el.name);
      const stop = group.find((r) => r.checked) ?? group[0];
      if (stop !== el) return false;
    }
    return true;
  });
}

const open: RefObject<HTMLElement | null>[] = [];

function onKeyDown(e: KeyboardEvent) {
  if (e.key !== 'Tab' || e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey) return;
  const root = open[open.length - 1]?.current;
  if (!root) return;
  const stops = tabbables(root);
  const active = document.activeElement as HTMLElement | null;
  const inside = !!active && root.contains(active);
  if (stops.length === 0) {
    e.preventDefault();
    root.focus();
    return;
  }
  const first = stops[0]!;
  const last = stops[stops.length - 1]!;
  if (!inside || (e.shiftKey ? active === first || active === root : active === last)) {
    e.preventDefault();
    (e.shiftKey ? last : first).focus();
  }
}

function focusable(el: Element | null): el is HTMLElement {
  return !!el && el instanceof HTMLElement && el !== document.body && el.isConnected;
}

/**
 * Attach the returned ref to the modal dialog's element. While `active`, the dialog holds the
 * keyboard: on opening, focus goes to its first control unless something inside already took it
 * (an autofocused field); on closing, it returns to the element that had it before.
 */
export function useDialogFocus<T extends HTMLElement = HTMLElement>(active = true): RefObject<T | null> {
  const ref = useRef<T | null>(null);
  // read while rendering: a child's autofocus moves the focus before any effect of the dialog runs
  const [openedFrom] = useState(() => (typeof document === 'undefined' ? null : document.activeElement));
  useEffect(() => {
    if (!active) return;
    const root = ref.current;
    let opener: Element | null = openedFrom;
    // Opened as another dialog closed (its button is gone): that dialog has just handed the
    // focus back to what opened it, which then opened this one too.
    if (!focusable(opener) || (root && root.contains(opener))) {
      const now = document.activeElement;
      opener = focusable(now) && !(root && root.contains(now)) ? now : null;
    }
    if (root && !root.contains(document.activeElement)) {
      const first = tabbables(root)[0];
      if (first) first.focus();
      else {
        if (!root.hasAttribute('tabindex')) root.setAttribute('tabindex', '-1');
        root.focus();
      }
    }
    open.push(ref);
    if (open.length === 1) document.addEventListener('keydown', onKeyDown);
    return () => {
      const i = open.lastIndexOf(ref);
      if (i >= 0) open.splice(i, 1);
      if (open.length === 0) document.removeEventListener('keydown', onKeyDown);
      // give the focus back unless the user has already put it somewhere else outside
      const now = document.activeElement;
      const lost = !focusable(now) || (root ? root.contains(now) : false);
      if (lost && focusable(opener)) opener.focus();
    };
  }, [active]); // eslint-disable-line react-hooks/exhaustive-deps
  return ref;
}
