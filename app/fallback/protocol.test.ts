import { instantDate } from '../birth/instant';
import { describe, expect, it } from 'vitest';
import { handleFallbackMessage, type FallbackReply } from './protocol';

const run = (message: unknown): FallbackReply[] => {
  const replies: FallbackReply[] = [];
  handleFallbackMessage(message, (r) => replies.push(r));
  return replies;
};

const birthData = { date: '1990-06-15T08:30:00.000Z', latitude: 51.5, longitude: -0.12 };

describe('fallback worker protocol', () => {
  it('answers a calculation with progress 0 and 50, then one result, all under the request id', () => {
    const replies = run({ type: 'calculate', id: 'r1', birthData, options: { planets: ['Sun'], lineTypes: ['MC'] } });
    expect(replies.map((r) => [r.type, r.id, r.type === 'progress' ? r.progress : undefined])).toEqual([
      ['progress', 'r1', { percent: 0, stage: 'Starting calculation...' }],
      ['progress', 'r1', { percent: 50, stage: 'Calculating planetary positions...' }],
      ['result', 'r1', undefined],
    ]);
    const last = replies[2];
    if (last?.type !== 'result') throw new Error('no result');
    expect(last.result.calculationBackend).toBe('worker');
    expect(instantDate(last.result.resolvedBirth).toISOString()).toBe(birthData.date);
    expect(last.result.planetaryLines.map((l) => `${l.planet} ${l.lineType}`)).toEqual(['Sun MC']);
  });

  it('runs with default options when none are sent', () => {
    const replies = run({ type: 'calculate', id: 'r2', birthData });
    const last = replies.at(-1);
    expect(last?.type === 'result' && last.result.planetaryLines.length).toBe(48);
  });

  it.each([
    ['another type', { type: 'calc', id: 'a' }, 'a', 'Unknown message type: calc'],
    ['no type', { id: 'b' }, 'b', 'Unknown message type: undefined'],
    ['not an object', 42, '', 'Unknown message type: undefined'],
    ['unreadable date', { type: 'calculate', id: 'c', birthData: { ...birthData, date: 'yesterday' } }, 'c', 'Invalid birth date: yesterday'],
    ['missing place', { type: 'calculate', id: 'd', birthData: { date: birthData.date } }, 'd', 'Invalid birth coordinates: undefined, undefined'],
  ])('answers %s with one error reply', (_name, message, id, error) => {
    expect(run(message)).toEqual([{ type: 'error', id, error }]);
  });
});
