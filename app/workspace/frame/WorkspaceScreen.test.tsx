// The screen's wiring to the line controller, with a stand-in controller in place of the
// engine bridge.
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Birth } from '../../birth/birth';
import { resolvedBirth } from '../../birth/instant';
import type { AstroLinesState, LineController } from '../../engine/engineBridge';
import { closeLibraryForTests, LIBRARY_DB } from '../../library/library';
import { KEYS } from '../../storage/localStore';

class StandIn implements LineController {
  calls: (Birth | null)[] = [];
  state: AstroLinesState = { result: null, loading: false, error: null, backend: null, progress: null };
  private listeners = new Set<() => void>();
  setBirth(b: Birth | null) {
    this.calls.push(b);
  }
  getState = () => this.state;
  subscribe(l: () => void) {
    this.listeners.add(l);
    return () => this.listeners.delete(l);
  }
  recalculate() {}
  emit(patch: Partial<AstroLinesState>) {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }
}

const standIn = new StandIn();
vi.mock('../../engine/engineBridge', async (original) => ({
  ...(await original<typeof import('../../engine/engineBridge')>()),
  createLineController: async () => standIn,
}));

const { WorkspaceScreen } = await import('./WorkspaceScreen');

// The whole screen renders here: generous limits, so that a loaded machine gives the same result.
const SETTLE = { timeout: 15_000 };

// each case starts with an empty local store and an empty chart library
beforeEach(async () => {
  localStorage.clear();
  await closeLibraryForTests();
  await new Promise<void>((done) => {
    const r = indexedDB.deleteDatabase(LIBRARY_DB);
    r.onsuccess = r.onerror = r.onblocked = () => done();
  });
});
afterEach(cleanup);

describe('workspace screen and the line controller', { timeout: 30_000 }, () => {
  it('hands the stored birth record to the controller and shows progress and the result', async () => {
    const person = {
      id: 'p', name: 'Ada', birthDate: '1990-04-12', birthTime: '08:30', gender: 'she_her', status: 'alive',
      locations: [{ type: 'birth', place: 'Kathmandu, Nepal', lat: 27.70169, lng: 85.3206, tzId: 'Asia/Kathmandu' }],
    };
    localStorage.setItem(KEYS.projectPrefix + 'x', JSON.stringify({ id: 'x', name: 'Mine', is_permanent: false, nodes: [{ id: 'p', type: 'person', position: { x: 0, y: 0 }, data: person }], edges: [] }));
    const router = createMemoryRouter([{ path: '/project/:projectId/map', element: <WorkspaceScreen projectId="x" /> }], { initialEntries: ['/project/x/map'] });
    render(<RouterProvider router={router} />);
    await vi.waitFor(() => expect(standIn.calls.some((c) => c !== null)).toBe(true), SETTLE);
    // the birth as entered: the engine worker resolves its instant
    const record = standIn.calls.find((c) => c !== null)!;
    expect(record).toEqual({ localDate: '1990-04-12', localTime: '08:30', place: { name: 'Kathmandu, Nepal', latitude: 27.70169, longitude: 85.3206, zone: 'Asia/Kathmandu' } });
    const b = resolvedBirth(record, 2447993.6145833, 'engine');

    act(() => standIn.emit({ loading: true, progress: { percent: 40, stage: 'lines' } }));
    expect(screen.getByText('Calculating angular relationships...')).toBeTruthy();
    act(() => standIn.emit({ loading: false, progress: { percent: 100, stage: 'Complete' }, result: { resolvedBirth: b, julianDate: 2447993.6, gmst: 1, planetaryPositions: [], aspectLines: [], paranLines: [], zenithPoints: [], calculationBackend: 'engine', calculationTime: 12.4, planetaryLines: new Array(52) }, backend: 'engine' }));
    expect(screen.getByText('52 planetary lines (engine, 12 ms)')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(KEYS.guestBirthMap)!)).toMatchObject({ name: 'Mine', timezone: 'Asia/Kathmandu' });
  });
});

describe('workspace screen and the saved chart', { timeout: 30_000 }, () => {
  it('keeps a chart renamed in the chart dialog (the guest-chart sync does not rename it back)', async () => {
    const person = {
      id: 'p', name: 'Ada', birthDate: '1990-04-12', birthTime: '08:30', gender: 'she_her', status: 'alive',
      locations: [{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, tzId: 'Europe/Paris' }],
    };
    localStorage.setItem(KEYS.projectPrefix + 'x', JSON.stringify({ id: 'x', name: 'Mine', is_permanent: false, nodes: [{ id: 'p', type: 'person', position: { x: 0, y: 0 }, data: person }], edges: [] }));
    const router = createMemoryRouter([{ path: '/project/:projectId/map', element: <WorkspaceScreen projectId="x" /> }], { initialEntries: ['/project/x/map'] });
    render(<RouterProvider router={router} />);
    const stored = () => JSON.parse(localStorage.getItem(KEYS.guestBirthMap) ?? 'null') as { name: string } | null;
    await vi.waitFor(() => expect(stored()?.name).toBe('Mine'), SETTLE);

    fireEvent.click(screen.getByRole('button', { name: 'My Charts' }));
    const dialog = screen.getByRole('dialog', { name: 'My Birth Charts' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Edit Chart' }));
    fireEvent.change(within(dialog).getByPlaceholderText('Chart name'), { target: { value: 'Grandma' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' })));
    await vi.waitFor(() => expect(screen.getByText('Loaded chart: Grandma')).toBeTruthy(), SETTLE);
    // the effects after the rename have run: the name is still the user's
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    expect(stored()?.name).toBe('Grandma');
    expect(within(screen.getByRole('navigation', { name: 'Workspace' })).getByRole('button', { name: 'Grandma' })).toBeTruthy();
  });
});

describe('workspace toolbar', { timeout: 30_000 }, () => {
  const person = {
    id: 'p', name: 'Ada', birthDate: '1990-04-12', birthTime: '08:30', gender: 'she_her', status: 'alive',
    locations: [{ type: 'birth', place: 'Paris, France', lat: 48.85341, lng: 2.3488, tzId: 'Europe/Paris' }],
  };
  const open = (withPerson: boolean) => {
    localStorage.setItem(KEYS.projectPrefix + 'x', JSON.stringify({ id: 'x', name: 'Mine', is_permanent: false, nodes: withPerson ? [{ id: 'p', type: 'person', position: { x: 0, y: 0 }, data: person }] : [], edges: [] }));
    const router = createMemoryRouter([{ path: '/project/:projectId/map', element: <WorkspaceScreen projectId="x" /> }], { initialEntries: ['/project/x/map'] });
    render(<RouterProvider router={router} />);
    return within(screen.getByRole('navigation', { name: 'Workspace' }));
  };
  // every control of the toolbar in order (the transit switch included)
  const labels = (_bar: ReturnType<typeof open>) =>
    Array.from(screen.getByRole('navigation', { name: 'Workspace' }).querySelectorAll('button')).map((b) => b.querySelector('.label')?.textContent?.trim() ?? '');

  it('shows the birth-data entries only with birth data, in toolbar order', async () => {
    const empty = open(false);
    await vi.waitFor(() => expect(empty.getByRole('switch', { name: /Transits/ })).toBeTruthy(), SETTLE);
    for (const name of ['Preferences', 'Astro Guide AI', 'Draw Zone', 'Export Report', 'Share Chart', 'Clear Data']) expect(labels(empty)).not.toContain(name);
    cleanup();
    localStorage.clear();

    const bar = open(true);
    await vi.waitFor(() => expect(bar.getByRole('button', { name: 'Preferences' })).toBeTruthy(), SETTLE);
    const order = ['Preferences', 'Astro Guide AI', 'Scout Locations', 'Duo Mode', 'Draw Zone', 'Transits', 'My Charts', 'Favorites', 'Export Report', 'Share Chart', 'Clear Data'];
    const shown = labels(bar);
    const at = order.map((n) => shown.indexOf(n));
    expect(shown).toEqual(expect.arrayContaining(order));
    expect([...at].sort((a, b) => a - b)).toEqual(at);
    // the guest's chart, which mirrors the person, is the current one
    await vi.waitFor(() => expect(within(bar.getByRole('list', { name: 'Saved charts' })).getByRole('button', { name: 'Mine' }).getAttribute('aria-current')).toBe('true'), SETTLE);
  });

  it('says plainly that the Astro Guide and sharing need an online account', async () => {
    const bar = open(true);
    await vi.waitFor(() => expect(bar.getByRole('button', { name: 'Share Chart' })).toBeTruthy(), SETTLE);
    fireEvent.click(bar.getByRole('button', { name: /Astro Guide/ }));
    fireEvent.click(bar.getByRole('button', { name: 'Share Chart' }));
    await vi.waitFor(() => {
      expect(screen.getByText('The Astro Guide needs an online account, which this studio does not include.')).toBeTruthy();
      expect(screen.getByText('Sharing links need an online account, which this studio does not include.')).toBeTruthy();
    }, SETTLE);
  });

  it('lists the favourites; choosing one selects that city', async () => {
    localStorage.setItem(
      KEYS.guestFavorites,
      JSON.stringify([{ id: 'f1', user_id: 'guest', latitude: 35.6895, longitude: 139.69171, city_name: 'Tokyo', country: 'Japan', notes: null, created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z' }]),
    );
    const bar = open(true);
    const list = await vi.waitFor(() => within(bar.getByRole('list', { name: 'Favorite places' })), SETTLE);
    fireEvent.click(list.getByRole('button', { name: 'Tokyo' }));
    await vi.waitFor(() => expect(list.getByRole('button', { name: 'Tokyo' }).getAttribute('aria-current')).toBe('true'), SETTLE);
    expect(screen.getByRole('dialog', { name: 'Tokyo' })).toBeTruthy();
  });
});
