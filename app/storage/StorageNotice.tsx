// The one notice about the local store: what could not be read and was reset (its old copy is
// kept), and that a change could not be saved. Shown above every screen until dismissed.
import { useEffect, useSyncExternalStore } from 'react';
import { dismissNotice, noticeSentences, noticeState, subscribeNotice } from './recovery';
import './storageNotice.css';

export function StorageNotice() {
  const state = useSyncExternalStore(subscribeNotice, noticeState, noticeState);
  const sentences = noticeSentences(state);
  const shown = sentences.length > 0;
  useEffect(() => {
    if (!shown) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && document.activeElement?.closest('[data-view="storage-notice"]')) dismissNotice();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [shown]);
  if (!shown) return null;
  return (
    <div className="storage-notice" data-view="storage-notice">
      <div className="storage-notice-text" role="status" aria-live="polite">
        {sentences.map((s) => (
          <p key={s}>{s}</p>
        ))}
      </div>
      <button type="button" className="storage-notice-close" onClick={dismissNotice} aria-label="Dismiss storage notice">
        Dismiss
      </button>
    </div>
  );
}
