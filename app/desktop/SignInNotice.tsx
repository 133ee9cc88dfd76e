// Accounts are an online service that this build does not have: the sign-in button only
// explains that.
import { useEffect, useRef } from 'react';

export function SignInNotice({ onClose }: { onClose: () => void }) {
  const closeRef = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    closeRef.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  return (
    <div className="notice-backdrop" onClick={onClose}>
      <div
        className="notice"
        role="dialog"
        aria-modal="true"
        aria-labelledby="signin-notice-title"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 id="signin-notice-title">Sign-in is not available</h2>
        <p>Accounts are not available offline. Lineatlas keeps your charts on this computer.</p>
        <button ref={closeRef} type="button" className="primary-button" onClick={onClose}>
          OK
        </button>
      </div>
    </div>
  );
}
