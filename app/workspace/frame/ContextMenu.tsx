// The globe's context menu at the pointer: arrow keys move through the entries, Escape closes it.
import { useEffect, useRef } from 'react';
import { useEscape } from '../../shared/escape';
import { contextEntries, contextTitle, type ContextAction, type ContextPlace } from './contextMenu';

export interface ContextMenuProps {
  place: ContextPlace;
  x: number;
  y: number;
  hasBirthData: boolean;
  isFavorite: boolean;
  onAction: (action: ContextAction) => void;
  onClose: () => void;
}

export function ContextMenu({ place, x, y, hasBirthData, isFavorite, onAction, onClose }: ContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEscape(onClose);
  useEffect(() => {
    menu.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }, []);
  const title = contextTitle(place);
  const move = (step: number) => {
    const items = [...(menu.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLElement);
    items[(at + step + items.length) % items.length]?.focus();
  };
  return (
    <>
      <div className="context-backdrop" role="presentation" onClick={onClose} onContextMenu={(e) => { e.preventDefault(); onClose(); }} />
      <div
        ref={menu}
        className="context-menu"
        role="menu"
        aria-label={title}
        style={{ left: x, top: y }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown') move(1);
          else if (e.key === 'ArrowUp') move(-1);
          else return;
          e.preventDefault();
        }}
      >
        <div className="context-title" aria-hidden>
          {title}
        </div>
        {contextEntries(hasBirthData, isFavorite).map((entry) => (
          <button
            key={entry.action}
            type="button"
            role="menuitem"
            tabIndex={-1}
            onClick={() => {
              onClose();
              onAction(entry.action);
            }}
          >
            {entry.label}
          </button>
        ))}
      </div>
    </>
  );
}
