import { describe, expect, it } from 'vitest';
import { MANSION_NAMES } from '../../shared/mansions';
import { nakshatraOverlay } from './nakshatras';

describe('the lunar-mansion overlay', () => {
  it('draws four boundaries a mansion, each naming its mansion and the quarter that begins there', () => {
    const { lines } = nakshatraOverlay(2451545, 1.2);
    expect(lines).toHaveLength(27 * 4);
    expect(lines.map((l) => `${l.mansion} ${l.quarter}`).slice(0, 5)).toEqual(['Ashwini 1', 'Ashwini 2', 'Ashwini 3', 'Ashwini 4', 'Bharani 1']);
    expect(lines.filter((l) => l.quarter === 1).map((l) => l.mansion)).toEqual([...MANSION_NAMES]);
    // a mansion's start is drawn solid and stronger than its quarters
    expect(lines[0]!.dash).toBeNull();
    expect(lines[1]!.dash).not.toBeNull();
  });
});
