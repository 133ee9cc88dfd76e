import { describe, expect, it } from 'vitest';
import { lineSegments } from './segments';

describe('line segments', () => {
  it.each([
    ['a DSC line jumping from 70° to −80° is two paths', 'DSC', [[60, 0], [70, 1], [-80, 2], [-70, 3]], [[[60, 0], [70, 1]], [[-80, 2], [-70, 3]]]],
    ['an ASC jump of exactly 60° is not cut', 'ASC', [[30, 0], [-30, 1]], [[[30, 0], [-30, 1]]]],
    ['a one-point piece after a cut is dropped', 'ASC', [[10, 0], [12, 1], [85, 2]], [[[10, 0], [12, 1]]]],
    ['MC lines are never cut', 'MC', [[70, 5], [-80, 5]], [[[70, 5], [-80, 5]]]],
    ['non-finite and malformed points are dropped', 'IC', [[1, 2], [NaN, 2], [3, Infinity], ['4', 5], [5], null, [6, 7]], [[[1, 2], [6, 7]]]],
    ['fewer than two good points: no path', 'MC', [[1, 2], [NaN, 3]], []],
  ])('%s', (_n, type, points, expected) => {
    expect(lineSegments(type, points as unknown[])).toEqual(expected);
  });
});
