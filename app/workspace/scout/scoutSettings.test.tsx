// The scout settings controls in the panel: each control changes the persisted store the way
// its rule says (planet systems, a planet toggled to custom, presets, module switches, clamped
// sliders), and what is shown follows the store.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useSyncExternalStore } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createSettingsStore, type SettingsStore } from '../../scout/settings';
import { KEYS } from '../../storage/localStore';
import { ScoutSettings } from './ScoutSettings';

function Harness({ store }: { store: SettingsStore }) {
  const settings = useSyncExternalStore(store.subscribe, store.get);
  return <ScoutSettings settings={settings} store={store} />;
}

describe('scout settings controls', () => {
  let store: SettingsStore;
  beforeEach(() => {
    localStorage.clear();
    store = createSettingsStore();
    render(<Harness store={store} />);
  });
  afterEach(cleanup);

  it('planet systems, a toggled planet and the presets', () => {
    const systems = screen.getByRole('radiogroup', { name: 'Planet system' });
    const planets = screen.getByRole('group', { name: 'Planets' });
    expect(within(systems).getByRole('radio', { name: 'Western' }).getAttribute('aria-checked')).toBe('true');
    expect(within(planets).getByRole('button', { name: 'NorthNode' }).getAttribute('aria-pressed')).toBe('false');

    fireEvent.click(within(systems).getByRole('radio', { name: 'Vedic' }));
    expect(store.get()).toMatchObject({ planetSystem: 'vedic', vedicMode: true, excludedPlanets: ['Uranus', 'Neptune', 'Pluto'] });
    expect(within(planets).getByRole('button', { name: 'Pluto' }).getAttribute('aria-pressed')).toBe('false');
    expect((screen.getByRole('switch', { name: 'Vedic Mode' }) as HTMLInputElement).checked).toBe(true);

    fireEvent.click(within(planets).getByRole('button', { name: 'Mars' }));
    expect(store.get().planetSystem).toBe('custom');
    expect(store.get().excludedPlanets).toContain('Mars');
    expect(within(systems).getByRole('radio', { name: 'Custom' }).getAttribute('aria-checked')).toBe('true');

    fireEvent.click(screen.getByRole('button', { name: 'Comprehensive' }));
    expect(store.get()).toMatchObject({ planetSystem: 'western', retrogradeModifier: true, natalAspects: true, paranSynergy: true, excludedPlanets: ['NorthNode', 'SouthNode'] });
    fireEvent.click(screen.getByRole('button', { name: 'Personalized' }));
    expect(store.get()).toMatchObject({ retrogradeModifier: false, natalAspects: false, paranSynergy: false });
  });

  it('module switches and the sliders, clamped and persisted', () => {
    fireEvent.click(screen.getByRole('switch', { name: 'Aspect Integration' }));
    expect(store.get().natalAspects).toBe(true);
    fireEvent.click(screen.getByRole('switch', { name: 'Vedic Mode' }));
    expect(store.get()).toMatchObject({ vedicMode: true, planetSystem: 'vedic' });
    fireEvent.click(screen.getByRole('switch', { name: 'Vedic Mode' }));
    expect(store.get()).toMatchObject({ vedicMode: false, planetSystem: 'western' });

    const stability = screen.getByRole('slider', { name: 'Stability' }) as HTMLInputElement;
    act(() => void fireEvent.change(stability, { target: { value: '1.25' } }));
    expect(store.get().stabilityPreference).toBe(1.25);
    act(() => store.setFactor('adventureFactor', 2));
    expect((screen.getByRole('slider', { name: 'Adventure' }) as HTMLInputElement).value).toBe('1.3');
    const saved = JSON.parse(localStorage.getItem(KEYS.scoutSettings)!) as { state: Record<string, unknown>; version: number };
    expect(saved.version).toBe(0);
    expect(saved.state).toMatchObject({ natalAspects: true, stabilityPreference: 1.25, adventureFactor: 1.3 });
  });
});
