// A question before something that cannot be taken back: what will be removed, the safe choice
// focused, Escape or a click beside the dialog cancels.
import { useEffect, useId, useRef, type ReactNode } from 'react';
import { useEscape } from './escape';
import { useDialogFocus } from './useDialogFocus';

export interface ConfirmDialogProps {
  title: string;
  /** what will be removed, in words */
  children: ReactNode;
  confirmLabel: string;
  cancelLabel?: string;
  onConfirm(): void;
  onCancel(): void;
}

export function ConfirmDialog({ title, children, confirmLabel, cancelLabel = 'Cancel', onConfirm, onCancel }: ConfirmDialogProps) {
  const id = useId();
  const cancel = useRef<HTMLButtonElement>(null);
  useEscape(onCancel);
  const dialogRef = useDialogFocus<HTMLDivElement>();
  useEffect(() => cancel.current?.focus(), []);
  return (
    <div className="modal-backdrop" role="presentation" onClick={(e) => e.target === e.currentTarget && onCancel()}>
      <div ref={dialogRef} className="modal" role="alertdialog" aria-modal="true" aria-labelledby={`${id}-title`} aria-describedby={`${id}-text`}>
        <h2 id={`${id}-title`}>{title}</h2>
        <div id={`${id}-text`} className="stack">
          {children}
        </div>
        <div className="row end">
          <button ref={cancel} type="button" className="solid-button" onClick={onCancel}>
            {cancelLabel}
          </button>
          <button type="button" className="ghost-button danger-button" onClick={onConfirm}>
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
