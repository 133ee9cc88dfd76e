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

// A 32-bit word into the hash, as two 16-bit characters (low half first).
const word = (h: number, w: number): number => {
  h = ((h << 5) + h) ^ (w & 0xffff);
  return ((h << 5) + h) ^ (w >>> 16);
};

// A coordinate to 5 decimals (about a metre), so that a value's last bits never change a key.
const fixed = (x: number): number => Math.round(x * 1e5) | 0;

// One line: its identity and every vertex, hashed as numbers (formatting ~57,000 points as text
// took most of a cache hit's time).
function lineHash(l: ScoutLine): number {
  let h = hashState(`${l.planet}:${l.angle}:${l.aspect ?? ''}:${l.rating}:${l.points.length}`);
  for (const p of l.points) h = word(word(h, fixed(p[0])), fixed(p[1]));
  return h >>> 0;
}

/** The hash state of the chart's lines, independent of line order. */
export function linesState(planetary: readonly ScoutLine[], aspects: readonly ScoutLine[]): number {
  let h = 5381;
  for (const group of [planetary, aspects]) {
    for (const lh of Uint32Array.from(group, lineHash).sort()) h = word(h, lh);
    h = hashState('::', h);
  }
  return h;
}

export const linesKey = (planetary: readonly ScoutLine[], aspects: readonly ScoutLine[]): string =>
  `lines-${(linesState(planetary, aspects) >>> 0).toString(36)}`;

export const configKey = (config: ScoutConfig): string => `cfg-${hashText(JSON.stringify(config))}`;

export function runKey(lines: string, minPopulation?: number, config?: ScoutConfig): string {
  let key = lines;
  if (minPopulation !== undefined) key += `-pop${minPopulation}`;
  if (config) key += `-cfg${hashText(JSON.stringify(config))}`;
  return key;
}

/**
 * The cache key of one list ("overall" or a category) of one chart, population and configuration.
 * `chart` is the lines' hash state (`linesState`), or any text that names the chart.
 */
export function cacheKey(
  chart: string | number,
  list: ScoutCategory | 'overall',
  minPopulation?: number,
  config?: ScoutConfig,
): string {
  let text = `::${list}`;
  if (minPopulation !== undefined) text += `::pop${minPopulation}`;
  if (config) text += `::${configKey(config)}`;
  const prefix = typeof chart === 'number' ? chart : hashState(chart);
  return `scout-${(hashState(text, prefix) >>> 0).toString(36)}`;
}
