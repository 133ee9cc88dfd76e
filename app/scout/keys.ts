// Keys of a scout run and of the result cache. A chart is identified by its lines' own
// coordinates, so two charts with the same number of lines never share a key.
import type { ScoutCategory, ScoutConfig, ScoutLine } from './types';

/** The hash's state after `text`, continuing from `h`: a long prefix is hashed once for many keys. */
export function hashState(text: string, h = 5381): number {
  for (let i = 0; i < text.length; i++) h = ((h << 5) + h) ^ text.charCodeAt(i);
  return h;
}

/** h = ((h × 32) + h) XOR c from 5381, as an unsigned 32-bit number in base 36. */
export const hashText = (text: string): string => (hashState(text) >>> 0).toString(36);

// One line as text: its identity and every vertex (5 decimals, about a metre).
function lineText(l: ScoutLine): string {
  let s = `${l.planet}:${l.angle}:${l.aspect ?? ''}:${l.rating}:${l.points.length}`;
  for (const [lat, lng] of l.points) s += `;${lat.toFixed(5)},${lng.toFixed(5)}`;
  return s;
}

/** The chart's lines as one text, independent of line order. */
export function linesIdentity(planetary: readonly ScoutLine[], aspects: readonly ScoutLine[]): string {
  const p = planetary.map(lineText).sort().join('|');
  const a = aspects.map(lineText).sort().join('|');
  return `${p}::${a}`;
}

export const linesKey = (planetary: readonly ScoutLine[], aspects: readonly ScoutLine[]): string =>
  `lines-${hashText(linesIdentity(planetary, aspects))}`;

export const configKey = (config: ScoutConfig): string => `cfg-${hashText(JSON.stringify(config))}`;

export function runKey(lines: string, minPopulation?: number, config?: ScoutConfig): string {
  let key = lines;
  if (minPopulation !== undefined) key += `-pop${minPopulation}`;
  if (config) key += `-cfg${hashText(JSON.stringify(config))}`;
  return key;
}

/**
 * The cache key of one list ("overall" or a category) of one chart, population and configuration.
 * `identity` is the chart's lines identity, or the hash state after it (`hashState(identity)`).
 */
export function cacheKey(
  identity: string | number,
  list: ScoutCategory | 'overall',
  minPopulation?: number,
  config?: ScoutConfig,
): string {
  let text = `::${list}`;
  if (minPopulation !== undefined) text += `::pop${minPopulation}`;
  if (config) text += `::${configKey(config)}`;
  const prefix = typeof identity === 'number' ? identity : hashState(identity);
  return `scout-${(hashState(text, prefix) >>> 0).toString(36)}`;
}
