import { describe, expect, it } from 'vitest';
import { degreeText, ordinal, shiftText, signDegree } from './format';

describe('texts of positions', () => {
  it('truncates minutes and never rounds a degree into the next sign', () => {
    expect(degreeText(15.99)).toBe("15°59'");
    expect(degreeText(29.999)).toBe("29°59'");
    expect(degreeText(0)).toBe("0°00'");
    expect(signDegree(29.6)).toEqual({ sign: 0, name: 'Aries', degree: 29 });
    expect(signDegree(-0.5)).toEqual({ sign: 11, name: 'Pisces', degree: 29 });
    expect(signDegree(360)).toEqual({ sign: 0, name: 'Aries', degree: 0 });
  });

  it.each([
    [1, '1st'], [2, '2nd'], [3, '3rd'], [4, '4th'], [11, '11th'], [12, '12th'], [13, '13th'], [21, '21st'], [22, '22nd'],
  ])('ordinal %i is %s', (n, text) => expect(ordinal(n)).toBe(text));

  it('signs a shift to one decimal', () => {
    expect(shiftText(0)).toBe('+0.0');
    expect(shiftText(-0.04)).toBe('+0.0');
    expect(shiftText(12.34)).toBe('+12.3');
    expect(shiftText(-4.55)).toBe('-4.5');
  });
});
