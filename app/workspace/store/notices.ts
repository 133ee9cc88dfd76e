// Short notices (toasts). A notice with an id replaces an earlier one with the same id.
export interface NoticeAction {
  label: string;
  run: () => void;
}

export interface Notice {
  id: string;
  text: string;
  kind: 'info' | 'success' | 'error' | 'loading';
  durationMs: number;
  action?: NoticeAction | undefined;
}

/** How long a notice with "Undo" stays: the time to take a removal back. */
export const UNDO_MS = 10_000;

export type NoticeOptions = Partial<Omit<Notice, 'text'>>;
export type Notify = (text: string, options?: NoticeOptions) => void;

type Listener = (notices: Notice[]) => void;

let counter = 0;
let notices: Notice[] = [];
const listeners = new Set<Listener>();
const timers = new Map<string, ReturnType<typeof setTimeout>>();

function emit() {
  for (const l of listeners) l(notices);
}

export function dismissNotice(id: string): void {
  const t = timers.get(id);
  if (t) clearTimeout(t);
  timers.delete(id);
  notices = notices.filter((n) => n.id !== id);
  emit();
}

export const notify: Notify = (text, options = {}) => {
  const id = options.id ?? `notice-${++counter}`;
  const notice: Notice = { id, text, kind: options.kind ?? 'info', durationMs: options.durationMs ?? 3000, action: options.action };
  const old = timers.get(id);
  if (old) clearTimeout(old);
  notices = [...notices.filter((n) => n.id !== id), notice];
  if (notice.kind !== 'loading') timers.set(id, setTimeout(() => dismissNotice(id), notice.durationMs));
  emit();
};

export function subscribeNotices(listener: Listener): () => void {
  listeners.add(listener);
  listener(notices);
  return () => listeners.delete(listener);
}
