// Accounts are an online service that this build does not have: the sign-in button only
// explains that.
import { useEscape } from '../shared/escape';
import { useDialogFocus } from '../shared/useDialogFocus';

export function SignInNotice({ onClose }: { onClose: () => void }) {
  // focus starts on "OK", its only control
  const dialogRef = useDialogFocus<HTMLDivElement>();
  useEscape(onClose);
  return (
    <div className="notice-backdrop" onClick={onClose}>
      <div
        ref={dialogRef}
        className="notice"
        role="dialog"
        aria-modal="true"
        aria-labelledby="signin-notice-title"
        onClick={(e) => e.stopPropagation()}
      >
        <h2 id="signin-notice-title">Sign-in is not available</h2>
        <p>Accounts are not available offline. Lineatlas keeps your charts on this computer.</p>
        <button type="button" className="primary-button" onClick={onClose}>
          OK
        </button>
      </div>
    </div>
  );
}
