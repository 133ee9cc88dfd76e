import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setCitiesForTest } from '../../places/cities';
import { expandCity } from '../../places/cities';
import { applyQuickEntry, personFromChart } from '../store/charts';
import type { BirthChart, Person } from '../store/types';
import { BirthDataDialog } from './BirthDataDialog';
import { MESSAGES, applyZoneAnswer, personFromForm, prefillFromAddress, validateBirthForm, formFromPerson } from './birthForm';
import { quickPoint } from './QuickEntryDialog';

afterEach(() => {
  cleanup();
  setCitiesForTest(undefined);
  vi.useRealTimers();
});

const filled = { birthDate: '1990-04-12', birthTime: '08:30', place: 'Paris, France', lat: 48.85, lng: 2.35 };

describe('birth-data dialog validation', () => {
  it.each([
    ['everything missing', { birthDate: '', birthTime: '', place: '', lat: null, lng: null }, MESSAGES.date],
    ['time and place missing', { ...filled, birthTime: '', place: '' }, MESSAGES.time],
    ['place text without coordinates', { ...filled, lat: null, lng: null }, MESSAGES.place],
    ['coordinates without place text', { ...filled, place: '  ' }, MESSAGES.place],
    ['latitude exactly 0', { ...filled, lat: 0 }, MESSAGES.place],
    ['longitude exactly 0', { ...filled, lng: 0 }, MESSAGES.place],
    ['a date that does not exist', { ...filled, birthDate: '1990-02-31' }, 'Birth date: February 1990 has 28 days.'],
    ['a time that does not exist', { ...filled, birthTime: '25:61' }, 'Birth time: Hours go from 0 to 23.'],
    ['what the fields refused', { ...filled, birthDate: '', birthDateProblem: 'Type the year' }, 'Birth date: Type the year.'],
    ['complete', filled, null],
  ])('%s', (_n, form, message) => {
    expect(validateBirthForm(form)).toBe(message);
  });

  it('shows the messages in order as notices and never closes on invalid input', async () => {
    setCitiesForTest([expandCity({ id: 2988507, n: 'Paris', a: 48.85341, o: 2.3488, p: 2138551, c: 'FR', z: 'Europe/Paris' })]);
    const notify = vi.fn();
    const onSave = vi.fn(() => true);
    const onClose = vi.fn();
    render(<BirthDataDialog person={null} notify={notify} onSave={onSave} onClose={onClose} />);
    const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Generate Map' }));
    submit();
    fireEvent.change(screen.getByLabelText('Birth Date'), { target: { value: '1990-04-12' } });
    submit();
    fireEvent.change(screen.getByLabelText('Birth Time'), { target: { value: '08:30' } });
    submit();
    expect(notify.mock.calls.map((c) => c[0])).toEqual([MESSAGES.date, MESSAGES.time, MESSAGES.place]);
    expect(onClose).not.toHaveBeenCalled();

    // A place typed by hand cannot be saved; a chosen suggestion can.
    const input = screen.getByPlaceholderText('Enter a location');
    fireEvent.change(input, { target: { value: 'paris' } });
    submit();
    expect(notify).toHaveBeenLastCalledWith(MESSAGES.place, expect.anything());
    fireEvent.click(await screen.findByText('Paris'));
    expect(screen.getByText(/Coordinates: 48\.8534, 2\.3488/)).toBeTruthy();
    await act(async () => submit());
    await vi.waitFor(() => expect(onSave).toHaveBeenCalled());
    const saved = (onSave.mock.calls[0] as unknown as [Person])[0];
    expect(saved).toMatchObject({
      name: 'My Birth Map',
      birthDate: '1990-04-12',
      birthTime: '08:30',
      gender: 'prefer_not_to_say',
      status: 'alive',
      locations: [{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, date: '1990-04-12' }],
    });
    expect(saved.avatarSeed).toMatch(/^[0-9a-f]{16}$/);
    expect(notify).toHaveBeenLastCalledWith('Birth data saved!', expect.anything());
    expect(onClose).toHaveBeenCalled();
  });
});

describe('place field keys and Escape', () => {
  const cities = [
    { id: 2988507, n: 'Paris', a: 48.85341, o: 2.3488, p: 2138551, c: 'FR', z: 'Europe/Paris' },
    { id: 3383330, n: 'Paramaribo', a: 5.86638, o: -55.16682, p: 223757, c: 'SR', z: 'America/Paramaribo' },
    { id: 3171457, n: 'Parma', a: 44.79935, o: 10.32618, p: 146299, c: 'IT', z: 'Europe/Rome' },
  ].map(expandCity);

  async function openList(onClose = vi.fn(), notify = vi.fn()) {
    setCitiesForTest(cities);
    render(<BirthDataDialog person={null} notify={notify} onSave={vi.fn(() => true)} onClose={onClose} />);
    const input = screen.getByRole('combobox', { name: 'Birth Location' });
    fireEvent.change(input, { target: { value: 'par' } });
    await screen.findByText('Paramaribo');
    return { input, onClose, notify };
  }
  const key = (el: Element, k: string) => fireEvent.keyDown(el, { key: k });
  const activeName = (input: HTMLElement) => {
    const id = input.getAttribute('aria-activedescendant');
    return id ? document.getElementById(id)?.querySelector('strong')?.textContent : null;
  };

  it('is a combobox over its listbox; the arrows move the highlight and wrap', async () => {
    const { input } = await openList();
    const list = screen.getByRole('listbox');
    expect(input.getAttribute('aria-controls')).toBe(list.id);
    expect(input.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getAllByRole('option').map((o) => o.querySelector('strong')?.textContent)).toEqual(['Paris', 'Paramaribo', 'Parma']);
    expect(activeName(input)).toBeNull();
    const moves: [string, string][] = [['ArrowDown', 'Paris'], ['ArrowDown', 'Paramaribo'], ['ArrowDown', 'Parma'], ['ArrowDown', 'Paris'], ['ArrowUp', 'Parma'], ['ArrowUp', 'Paramaribo']];
    for (const [k, name] of moves) {
      key(input, k);
      expect(activeName(input)).toBe(name);
    }
    expect(screen.getAllByRole('option').map((o) => o.getAttribute('aria-selected'))).toEqual(['false', 'true', 'false']);
  });

  it('Enter chooses the highlighted place and is kept from the form', async () => {
    const { input, notify } = await openList();
    key(input, 'ArrowDown');
    key(input, 'ArrowDown');
    key(input, 'ArrowDown');
    // false: the default action (submitting the form) was prevented
    expect(key(input, 'Enter')).toBe(false);
    expect((input as HTMLInputElement).value).toBe('Parma, Italy');
    expect(screen.getByText(/Coordinates: 44\.799\d, 10\.3262/)).toBeTruthy();
    expect(input.getAttribute('aria-expanded')).toBe('false');
    expect(input.hasAttribute('aria-activedescendant')).toBe(false);
    expect(notify).not.toHaveBeenCalled();
  });

  it('Escape closes the open list first, then the dialog; ArrowDown opens the list again', async () => {
    const { input, onClose } = await openList();
    key(input, 'ArrowDown');
    expect(key(input, 'Escape')).toBe(false);
    expect(input.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryAllByRole('option')).toHaveLength(0);
    expect(onClose).not.toHaveBeenCalled();
    key(input, 'ArrowDown');
    expect(activeName(input)).toBe('Paris');
    key(input, 'Escape');
    expect(onClose).not.toHaveBeenCalled();
    key(input, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('opens with the keyboard in its first field, Birth Date', () => {
    setCitiesForTest(cities);
    render(<BirthDataDialog person={null} notify={vi.fn()} onSave={vi.fn(() => true)} onClose={vi.fn()} />);
    const first = screen.getByRole('group', { name: /Birth Date/ }).querySelector('label input');
    expect(document.activeElement).toBe(first);
  });

  it('shows why a typed date or time does not exist, and saves nothing', async () => {
    const notify = vi.fn();
    const onSave = vi.fn(() => true);
    render(<BirthDataDialog person={null} notify={notify} onSave={onSave} onClose={vi.fn()} />);
    fireEvent.change(screen.getByLabelText('Day'), { target: { value: '31' } });
    fireEvent.change(screen.getByLabelText('Month'), { target: { value: '2' } });
    fireEvent.change(screen.getByLabelText('Year'), { target: { value: '1990' } });
    expect(screen.getByRole('alert').textContent).toBe('February 1990 has 28 days');
    expect((screen.getByLabelText('Day') as HTMLInputElement).value).toBe('31');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Generate Map' })));
    expect(notify).toHaveBeenLastCalledWith('Birth date: February 1990 has 28 days.', expect.anything());
    // pasting a whole date replaces the fields; the time refuses 25:61 by its hours
    fireEvent.change(screen.getByLabelText('Birth Date'), { target: { value: '1990-02-28' } });
    fireEvent.change(screen.getByLabelText('Birth Time'), { target: { value: '25:61' } });
    expect(screen.getByRole('alert').textContent).toBe('Hours go from 0 to 23');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Generate Map' })));
    expect(notify).toHaveBeenLastCalledWith('Birth time: Hours go from 0 to 23.', expect.anything());
    expect(onSave).not.toHaveBeenCalled();
  });

  it('asks which date an ambiguous paste means', () => {
    render(<BirthDataDialog person={null} notify={vi.fn()} onSave={vi.fn(() => true)} onClose={vi.fn()} />);
    fireEvent.paste(screen.getByLabelText('Day'), { clipboardData: { getData: () => '03/04/1990' } });
    expect((screen.getByLabelText('Day') as HTMLInputElement).value).toBe('');
    fireEvent.click(screen.getByRole('button', { name: '4 March 1990' }));
    expect([(screen.getByLabelText('Day') as HTMLInputElement).value, (screen.getByLabelText('Month') as HTMLInputElement).value]).toEqual(['4', '3']);
    expect((screen.getByLabelText('Birth Date') as HTMLInputElement).value).toBe('1990-03-04');
  });

  it('Escape reaches the dialog from anywhere, and Enter without a list still submits', async () => {
    setCitiesForTest(cities);
    const onClose = vi.fn();
    const notify = vi.fn();
    render(<BirthDataDialog person={null} notify={notify} onSave={vi.fn(() => true)} onClose={onClose} />);
    const input = screen.getByRole('combobox', { name: 'Birth Location' });
    expect(input.getAttribute('aria-expanded')).toBe('false');
    expect(key(input, 'Enter')).toBe(true);
    key(document.body, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('prefill by address', () => {
  it.each([
    ['place and point', 'action=birth&lat=-12.0432&lng=-77.0282&place=Lima%2C+Peru', { place: 'Lima, Peru', lat: -12.0432, lng: -77.0282 }],
    ['point without a place', 'action=birth&lat=48.85341&lng=2.3488', { place: '48.8534, 2.3488', lat: 48.85341, lng: 2.3488 }],
    ['the equator and the prime meridian', 'lat=0&lng=0&place=Null+Island', { place: 'Null Island', lat: 0, lng: 0 }],
    ['no point: the stored place stays', 'action=birth', null],
    ['a place without a point', 'action=birth&place=Lima', null],
    ['empty numbers', 'lat=&lng=', null],
    ['latitude off the globe', 'lat=91&lng=0', null],
    ['not a number', 'lat=north&lng=2', null],
  ])('%s', (_n, query, expected) => {
    expect(prefillFromAddress(new URLSearchParams(query))).toEqual(expected);
  });
});

describe('zone answers', () => {
  it.each([
    ['same point', 10, 20, 'Europe/Berlin', 'Europe/Berlin'],
    ['within 1e-9', 10 + 5e-10, 20, 'Europe/Berlin', 'Europe/Berlin'],
    ['the place moved meanwhile', 11, 20, 'Europe/Berlin', ''],
    ['empty answer', 10, 20, '', ''],
    ['no answer', 10, 20, undefined, ''],
  ])('%s', (_n, lat, lng, zone, expected) => {
    expect(applyZoneAnswer({ lat: 10, lng: 20, tzId: '' }, lat, lng, zone).tzId).toBe(expected);
  });
});

describe('forms and charts', () => {
  const person: Person = {
    id: 'p', name: 'Ada', birthDate: '1990-01-01', birthTime: '01:00', gender: 'she_her', status: 'alive',
    locations: [{ type: 'home', place: 'Rome', lat: 41.9, lng: 12.5 }, { type: 'birth', place: 'Oslo', lat: 59.9, lng: 10.7, tzId: 'Europe/Oslo' }],
    avatarSeed: 's', avatarUrl: null,
  };

  it('a prefilled place replaces the stored one and waits for its own zone', () => {
    const f = formFromPerson(person, () => 'new', { place: 'Lima', lat: -12.05, lng: -77.04 });
    expect([f.id, f.place, f.lat, f.tzId]).toEqual(['p', 'Lima', -12.05, '']);
    expect(formFromPerson(null, () => 'new').id).toBe('new');
  });

  it('keeps a chosen seed and derives one only without seed and photo', async () => {
    const f = formFromPerson(person, () => 'x');
    expect((await personFromForm(f, person)).avatarSeed).toBe('s');
    expect((await personFromForm({ ...f, avatarSeed: null, avatarUrl: 'u' }, person)).avatarSeed).toBeNull();
  });

  it('choosing a chart keeps the other fields and replaces the birth location', () => {
    const chart = { id: 'guest-1', name: 'C', birth_date: '2000-02-02', birth_time: null, latitude: 1.23456, longitude: 2.5, city_name: null, timezone: null, gender: 'he_him', avatar_seed: null, avatar_url: null } as BirthChart;
    const p = personFromChart(chart, person);
    expect(p).toMatchObject({ id: 'guest-1', name: 'Ada', birthDate: '2000-02-02', gender: 'he_him', status: 'alive' });
    expect(p.locations.map((l) => [l.type, l.place])).toEqual([['home', 'Rome'], ['birth', '1.2346, 2.5000']]);
    expect(personFromChart(chart, null)).toMatchObject({ status: 'alive', locations: [{ type: 'birth' }] });
  });

  it.each([
    [null, null, 'Chart created! Calculating planetary lines...'],
    ['person', null, 'New chart saved! Calculating planetary lines...'],
    ['person', 'guest-1', 'Chart updated! Calculating planetary lines...'],
  ])('quick entry with person %s and chart %s says %s', (who, chartId, message) => {
    const entry = { lat: 48.8566, lng: 2.3522, date: '2001-01-01', time: '12:00', cityName: 'Paris', chartId: 'c', avatarSeed: 'a', avatarUrl: null };
    const out = applyQuickEntry(entry, who ? person : null, chartId);
    expect(out.message).toBe(message);
    expect(out.chart).toMatchObject({ name: 'Paris Chart', city_name: 'Paris' });
    expect(out.person.locations.filter((l) => l.type === 'birth')).toEqual([{ type: 'birth', place: 'Paris', lat: 48.8566, lng: 2.3522, date: '2001-01-01' }]);
    expect(applyQuickEntry({ ...entry, cityName: undefined }, null, null).chart).toMatchObject({ name: 'My Birth Map', city_name: '48.8566, 2.3522' });
  });

  it('a picked city wins over the pin', () => {
    expect(quickPoint({ lat: 1, lng: 2 }, null)).toEqual({ lat: 1, lng: 2, cityName: undefined });
    expect(quickPoint({ lat: 1, lng: 2 }, { lat: 3, lng: 4, name: 'X' })).toEqual({ lat: 3, lng: 4, cityName: 'X' });
    expect(quickPoint(null, null)).toBeNull();
  });
});
