import { useEffect, useState } from 'react';
import { dismissNotice, subscribeNotices, type Notice } from '../store/notices';

export function Toasts() {
  const [list, setList] = useState<Notice[]>([]);
  useEffect(() => subscribeNotices(setList), []);
  return (
    <div className="toasts" aria-live="polite">
      {list.map((n) => (
        <div key={n.id} className={`toast toast-${n.kind}`} role="status">
          <span>{n.text}</span>
          {n.action && (
            <button
              type="button"
              className="ghost-button"
              onClick={() => {
                n.action?.run();
                dismissNotice(n.id);
              }}
            >
              {n.action.label}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
