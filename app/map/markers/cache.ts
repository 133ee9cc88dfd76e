// Markers are built once per key and reused, so pointer events and re-renders do not rebuild
// their elements. At most `capacity` entries; when full, the least recently used 20 % go.

export class MarkerCache<T> {
  private readonly entries = new Map<string, T>();

  constructor(
    readonly capacity = 200,
    private readonly onEvict: (value: T, key: string) => void = () => {},
  ) {}

  get size(): number {
    return this.entries.size;
  }

  has(key: string): boolean {
    return this.entries.has(key);
  }

  /** The cached value of key (now the most recently used), or a new one from build. */
  get(key: string, build: () => T): T {
    const hit = this.entries.get(key);
    if (hit !== undefined || this.entries.has(key)) {
      this.entries.delete(key);
      this.entries.set(key, hit as T);
      return hit as T;
    }
    if (this.entries.size >= this.capacity) this.evict(Math.ceil(this.capacity * 0.2));
    const value = build();
    this.entries.set(key, value);
    return value;
  }

  keys(): string[] {
    return [...this.entries.keys()];
  }

  clear(): void {
    for (const [key, value] of this.entries) this.onEvict(value, key);
    this.entries.clear();
  }

  private evict(count: number): void {
    // Map order is insertion order, and every hit re-inserts: the first keys are the least recent.
    for (const key of [...this.entries.keys()].slice(0, count)) {
      this.onEvict(this.entries.get(key) as T, key);
      this.entries.delete(key);
    }
  }
}
