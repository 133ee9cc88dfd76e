import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Lines } from '../../lines/useLines';
import { STANDARD_VIEW } from '../../lines/visibility';
import type { Person, PersonLocation } from '../store/types';
import { LINES_FAILED, MapStatus } from './MapStatus';

const person = { birthDate: '1978-11-03', birthTime: '21:15' } as Person;
const idle: Lines = { result: null, loading: false, error: null, backend: null, progress: null, available: true };
const show = (loc: Partial<PersonLocation>, lines: Lines = idle) =>
  render(<MapStatus projectName="Mine" person={person} birthPlace={{ type: 'birth', place: 'Lima, Peru', lat: -12, lng: -77, ...loc } as PersonLocation} view={STANDARD_VIEW} lines={lines} localSpaceError={null} onEnterBirthData={() => {}} />);

describe('map status card', () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllEnvs();
  });

  it.each([
    [{ tzId: 'America/Lima' }, '1978-11-03 21:15 · Lima, Peru · Peru Standard Time'],
    [{ place: 'Brooklyn, USA', tzId: 'America/New_York' }, '1978-11-03 21:15 · Brooklyn, USA · Eastern Time (New York)'],
    [{ tzId: undefined }, '1978-11-03 21:15 · Lima, Peru'],
  ])('names the birth zone as a person reads it (%o)', (loc, summary) => {
    show(loc);
    expect(document.querySelector('[data-view="birth-summary"]')!.textContent).toBe(summary);
  });

  it('says in plain words that the lines could not be computed, the reason only with diagnostics on', () => {
    vi.stubEnv('DEV', false);
    show({}, { ...idle, available: false });
    expect(screen.getByText(LINES_FAILED)).toBeTruthy();
    cleanup();
    show({}, { ...idle, error: 'RuntimeError: unreachable' });
    expect(document.querySelector('.error')!.textContent).toBe(LINES_FAILED);
    cleanup();
    vi.stubEnv('DEV', true);
    show({}, { ...idle, error: 'RuntimeError: unreachable' });
    expect(document.querySelector('.error')!.textContent).toBe(`${LINES_FAILED} (RuntimeError: unreachable)`);
  });
});
