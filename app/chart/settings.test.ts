import { afterEach, describe, expect, it } from 'vitest';
import { CHART_STORE_KEY, chartStore, DEFAULT_CHART_SETTINGS, loadSettings, sanitizeSettings, withSidereal } from './settings';

afterEach(() => {
  localStorage.clear();
  chartStore.reset();
});

describe('chart settings store', () => {
  it('keeps only the listed fields as {state, version: 0}', () => {
    chartStore.setSettings({ ...DEFAULT_CHART_SETTINGS, houseSystem: 'koch', zodiacType: 'sidereal', chartStyle: 'southIndian', extra: 1 } as never);
    chartStore.setView({ minimized: false, settingsOpen: true });
    const stored = JSON.parse(localStorage.getItem(CHART_STORE_KEY)!);
    expect(stored).toEqual({
      state: { houseSystem: 'koch', zodiacType: 'sidereal', ayanamsaSystem: 'lahiri', showHouses: true, showAspects: false, chartStyle: 'southIndian' },
      version: 0,
    });
    chartStore.reset();
    expect(chartStore.getState()).toMatchObject({ minimized: true, settingsOpen: false, settings: { houseSystem: 'koch', chartStyle: 'southIndian' } });
  });

  it('reads damaged or foreign records field by field, defaulting the rest', () => {
    localStorage.setItem(CHART_STORE_KEY, '{not json');
    expect(loadSettings()).toEqual(DEFAULT_CHART_SETTINGS);
    localStorage.setItem(CHART_STORE_KEY, JSON.stringify({ state: { houseSystem: 'topocentric', ayanamsaSystem: 'fagan_bradley', zodiacType: 'sidereal', showHouses: 'yes' }, version: 0 }));
    expect(loadSettings()).toEqual({ ...DEFAULT_CHART_SETTINGS, zodiacType: 'sidereal', ayanamsaSystem: 'fagan_bradley' });
    // a square layout needs the sidereal zodiac
    expect(sanitizeSettings({ zodiacType: 'tropical', chartStyle: 'northIndian' }).chartStyle).toBe('western');
  });

  it('turning the sidereal switch off returns the style to the wheel', () => {
    const s = { ...DEFAULT_CHART_SETTINGS, zodiacType: 'sidereal' as const, chartStyle: 'northIndian' as const };
    expect(withSidereal(s, false)).toMatchObject({ zodiacType: 'tropical', chartStyle: 'western' });
    expect(withSidereal({ ...s, zodiacType: 'tropical' }, true)).toMatchObject({ zodiacType: 'sidereal', chartStyle: 'northIndian' });
  });
});
