// How moment changes become engine requests: a burst of changes is computed once, after its
// last change; one request runs at a time and only the newest waiting one follows it, so a
// drag or playback never queues work in the engine worker, and an answer that a newer request
// has overtaken is dropped.

export interface Timers {
  set(fn: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}
const realTimers: Timers = { set: (fn, ms) => setTimeout(fn, ms), clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) };

/** Calls `run` with the last value of a burst, `delayMs` after the burst's last change. */
export class Burst<T> {
  private handle: unknown = null;
  constructor(
    private readonly delayMs: number,
    private readonly run: (value: T) => void,
    private readonly timers: Timers = realTimers,
  ) {}
  push(value: T): void {
    if (this.handle !== null) this.timers.clear(this.handle);
    this.handle = this.timers.set(() => {
      this.handle = null;
      this.run(value);
    }, this.delayMs);
  }
  cancel(): void {
    if (this.handle !== null) this.timers.clear(this.handle);
    this.handle = null;
  }
}

export interface LatestCallbacks<R> {
  /** the answer of the newest request (never of one a newer request has replaced) */
  onResult(result: R): void;
  /** whether a request is running or waiting */
  onBusy(busy: boolean): void;
}

/**
 * Runs one request at a time; a request made while one runs waits, replacing any waiting one.
 * An answer is delivered only when no newer request has been made since; a failure (a thrown
 * error or nothing) delivers nothing, so the last answer stays.
 */
export class LatestOnly<Q, R> {
  private running = false;
  private waiting: { query: Q } | null = null;
  private seq = 0;
  private stopped = false;
  constructor(
    private readonly request: (query: Q) => Promise<R | undefined | null>,
    private readonly cb: LatestCallbacks<R>,
  ) {}

  submit(query: Q): void {
    if (this.stopped) return;
    this.seq += 1;
    if (this.running) {
      this.waiting = { query };
      return;
    }
    this.start(query, this.seq);
  }

  /** Forgets the waiting request and drops the running one's answer. */
  cancel(): void {
    this.seq += 1;
    this.waiting = null;
    if (!this.running) this.cb.onBusy(false);
  }

  dispose(): void {
    this.stopped = true;
    this.cancel();
  }

  private start(query: Q, seq: number): void {
    this.running = true;
    this.cb.onBusy(true);
    let answer: R | undefined | null;
    this.request(query)
      .then(
        (r) => (answer = r),
        () => (answer = undefined),
      )
      .then(() => {
        this.running = false;
        if (this.stopped) return;
        if (seq === this.seq && answer != null) this.cb.onResult(answer);
        const next = this.waiting;
        this.waiting = null;
        if (next) this.start(next.query, this.seq);
        else this.cb.onBusy(false);
      });
  }
}
