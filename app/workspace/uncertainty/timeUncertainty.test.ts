import { describe, expect, it } from 'vitest';
import { formFromPerson, MESSAGES, personFromForm, validateBirthForm } from '../entry/birthForm';
import { applyQuickEntry, personFromChart } from '../store/charts';
import { sanitizePerson } from '../store/projects';
import type { Person } from '../store/types';
import { storedUncertainty, uncertaintyChoiceOf, uncertaintyMinutesOf } from './timeUncertainty';

const person: Person = {
  id: 'p1',
  name: 'Ada',
  birthDate: '1990-04-12',
  birthTime: '08:30',
  gender: 'female',
  status: 'alive',
  locations: [{ type: 'birth', place: 'Paris', lat: 48.85, lng: 2.35, tzId: 'Europe/Paris' }],
  avatarSeed: 'seed',
  avatarUrl: null,
};

describe('birth time uncertainty', () => {
  it.each([
    [undefined, 'exact', ''],
    [15, '15', ''],
    [120, '120', ''],
    [45, 'custom', '45'],
    [2.5, 'custom', '2.5'],
    [0, 'exact', ''],
    [721, 'exact', ''],
  ] as const)('stored %s minutes show as the choice %s', (minutes, choice, custom) => {
    expect(uncertaintyChoiceOf(minutes)).toEqual({ choice, custom });
  });

  it.each([
    ['exact', '', undefined],
    ['30', '', 30],
    ['60', '', 60],
    ['custom', ' 45 ', 45],
    ['custom', '720', 720],
    ['custom', '0', null],
    ['custom', '721', null],
    ['custom', '-5', null],
    ['custom', '1e2', null],
    ['custom', '', null],
  ] as const)('the choice %s with custom text "%s" stands for %s minutes', (choice, custom, minutes) => {
    expect(uncertaintyMinutesOf(choice, custom)).toBe(minutes);
  });

  it('keeps a valid stored value and reads anything else, or an old person without it, as exact', () => {
    expect(sanitizePerson({ ...person, timeUncertaintyMinutes: 30 })?.timeUncertaintyMinutes).toBe(30);
    for (const bad of [0, -1, 1000, '30', null, Number.NaN]) {
      const p = sanitizePerson({ ...person, timeUncertaintyMinutes: bad });
      expect(p && 'timeUncertaintyMinutes' in p).toBe(false);
    }
    const old = sanitizePerson(person);
    expect(old?.timeUncertaintyMinutes).toBeUndefined();
    expect(formFromPerson(old, () => 'x').uncertainty).toBe('exact');
    expect(storedUncertainty(undefined)).toBeUndefined();
  });

  it('goes from the form to the stored person and back; a bad custom value stops the form', async () => {
    const form = { ...formFromPerson(person, () => 'x'), uncertainty: 'custom' as const, uncertaintyCustom: '45' };
    expect(validateBirthForm(form)).toBeNull();
    const saved = await personFromForm(form, person);
    expect(saved.timeUncertaintyMinutes).toBe(45);
    const reread = sanitizePerson(JSON.parse(JSON.stringify(saved)));
    expect(formFromPerson(reread, () => 'x')).toMatchObject({ uncertainty: 'custom', uncertaintyCustom: '45' });
    // back to exact: the field leaves the stored person
    const exact = await personFromForm({ ...form, uncertainty: 'exact' }, saved);
    expect('timeUncertaintyMinutes' in JSON.parse(JSON.stringify(exact))).toBe(false);
    expect(validateBirthForm({ ...form, uncertaintyCustom: 'soon' })).toBe(MESSAGES.uncertainty);
  });

  it('stays with its own birth: another chart or a quick entry is exact', () => {
    const uncertain = { ...person, timeUncertaintyMinutes: 30 };
    const chart = { id: 'p1', name: 'Ada', birth_date: '1990-04-12', birth_time: '08:30', latitude: 48.85, longitude: 2.35, city_name: 'Paris' };
    expect(personFromChart(chart as never, uncertain).timeUncertaintyMinutes).toBe(30);
    expect(personFromChart({ ...chart, id: 'other' } as never, uncertain).timeUncertaintyMinutes).toBeUndefined();
    const entry = { lat: 10, lng: 20, date: '2001-02-03', time: '04:05', chartId: 'c2', avatarSeed: 's', avatarUrl: null };
    expect(applyQuickEntry(entry as never, uncertain, null).person.timeUncertaintyMinutes).toBeUndefined();
  });
});
