// Message protocol of the fallback line worker, kept apart from the worker global so that it
// can be exercised directly: one request in, its progress, result or error replies out.
import type { AstroLinesResult } from '../engine/convert';
import { calculateFallbackLines, type FallbackOptions } from './backend';

export interface FallbackCalculateRequest {
  type: 'calculate';
  id: string;
  /** date as ISO 8601 text */
  birthData: { date: string; latitude: number; longitude: number };
  options?: FallbackOptions;
}

export type FallbackReply =
  | { type: 'progress'; id: string; progress: { percent: number; stage: string } }
  | { type: 'result'; id: string; result: AstroLinesResult }
  | { type: 'error'; id: string; error: string };

type Post = (reply: FallbackReply) => void;

function parseBirthData(raw: unknown): { date: Date; latitude: number; longitude: number } {
  const b = (raw ?? {}) as Partial<Record<'date' | 'latitude' | 'longitude', unknown>>;
  const date = typeof b.date === 'string' || b.date instanceof Date ? new Date(b.date) : new Date(NaN);
  if (Number.isNaN(date.getTime())) throw new Error(`Invalid birth date: ${String(b.date)}`);
  if (typeof b.latitude !== 'number' || typeof b.longitude !== 'number' || !Number.isFinite(b.latitude) || !Number.isFinite(b.longitude))
    throw new Error(`Invalid birth coordinates: ${String(b.latitude)}, ${String(b.longitude)}`);
  return { date, latitude: b.latitude, longitude: b.longitude };
}

/** Answers one message: "calculate" gets progress replies and then a result or an error; any other type an error. */
export function handleFallbackMessage(message: unknown, post: Post): void {
  const m = (typeof message === 'object' && message !== null ? message : {}) as Partial<Record<'type' | 'id' | 'birthData' | 'options', unknown>>;
  const id = String(m.id ?? '');
  if (m.type !== 'calculate') {
    post({ type: 'error', id, error: `Unknown message type: ${String(m.type)}` });
    return;
  }
  try {
    const birthData = parseBirthData(m.birthData);
    const options = (typeof m.options === 'object' && m.options !== null ? m.options : {}) as FallbackOptions;
    const result = calculateFallbackLines(birthData, options, (percent, stage) =>
      post({ type: 'progress', id, progress: { percent, stage } }),
    );
    post({ type: 'result', id, result });
  } catch (e) {
    post({ type: 'error', id, error: e instanceof Error ? e.message : String(e) });
  }
}
