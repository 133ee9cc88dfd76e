import { describe, expect, it } from 'vitest';
import { NO_NATURE_TEXT, STAR_NATURES, starCard } from './starCard';

const regulus = { name: 'Regulus', designation: 'Alp Leo', constellation: 'Leo', magnitude: 1.35, rightAscension: 2.65, declination: 0.2, eclipticLongitude: 150 };

describe('the star card', () => {
  it('names the star and angle, its constellation, designation, magnitude and nature', () => {
    const c = starCard('Regulus', 'ASC', regulus);
    expect(c).toMatchObject({ title: 'Regulus ASC', constellation: 'Leo', designation: 'Alp Leo', magnitude: 'Magnitude 1.35', nature: STAR_NATURES.Regulus });
    expect(c.angle?.name).toBe('Regulus on the Ascendant');
    expect(c.angle?.text).toMatch(/rising/i);
  });

  it.each([
    ['a star without a reading', 'Miaplacidus', 'MC', NO_NATURE_TEXT],
    ['an unknown angle', 'Spica', 'XX', STAR_NATURES.Spica],
  ])('%s still gives a card', (_n, name, lineType, nature) => {
    const c = starCard(name, lineType, null);
    expect(c.nature).toBe(nature);
    expect(c.magnitude).toBe('');
    if (lineType === 'XX') expect([c.title, c.angle]).toEqual(['Spica', null]);
  });

  it('has a reading for the stars astrologers name and the brightest', () => {
    for (const name of ['Regulus', 'Spica', 'Algol', 'Aldebaran', 'Antares', 'Fomalhaut', 'Sirius', 'Alcyone', 'Canopus', 'Arcturus', 'Vega', 'Capella', 'Rigel', 'Procyon', 'Betelgeuse', 'Altair', 'Pollux', 'Deneb']) {
      expect(STAR_NATURES[name], name).toMatch(/\w{3,}.*\./);
    }
  });
});
