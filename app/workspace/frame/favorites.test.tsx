// The favourites panel in the workspace: notes, deleting, and choosing a favourite, which flies
// the globe there and selects the city. The globe view and the engine are stand-ins.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MapViewProps } from '../../map/MapView';
import { KEYS } from '../../storage/localStore';
import type { FavoriteCity } from '../store/types';

const globeProps: MapViewProps[] = [];
vi.mock('../../map/MapView', () => ({
  MapView: (props: MapViewProps) => {
    globeProps.push(props);
    return null;
  },
}));
vi.mock('../../engine/engineBridge', async (original) => ({
  ...(await original<typeof import('../../engine/engineBridge')>()),
  createLineController: async () => null,
}));
vi.mock('../../scout/prewarm', async (original) => ({
  ...(await original<typeof import('../../scout/prewarm')>()),
  prewarmScoutResources: async () => ({ engine: false, cities: false, worker: false }),
}));

const { WorkspaceScreen } = await import('./WorkspaceScreen');

const fav = (id: string, city: string, lat: number, lng: number): FavoriteCity => ({
  id, user_id: 'guest', latitude: lat, longitude: lng, city_name: city, country: null, notes: null, created_at: '', updated_at: '',
});

beforeEach(() => {
  localStorage.clear();
  globeProps.length = 0;
  localStorage.setItem(KEYS.projectPrefix + 'x', JSON.stringify({ id: 'x', name: 'Mine', is_permanent: false, nodes: [], edges: [] }));
  localStorage.setItem(KEYS.guestFavorites, JSON.stringify([fav('1', 'Lisbon', 38.7223, -9.1393), fav('2', 'Kyoto', 35.0116, 135.7681)]));
});
afterEach(cleanup);

async function openPanel() {
  const router = createMemoryRouter([{ path: '/project/:projectId/map', element: <WorkspaceScreen projectId="x" /> }], { initialEntries: ['/project/x/map'] });
  render(<RouterProvider router={router} />);
  fireEvent.click(screen.getByRole('button', { name: 'Favorites' }));
  return screen.getByRole('region', { name: 'Favorite Cities' });
}
const stored = () => JSON.parse(localStorage.getItem(KEYS.guestFavorites)!) as FavoriteCity[];

// The whole screen renders here: generous limits, so that a loaded machine gives the same result.
const SETTLE = { timeout: 15_000 };

describe('favourites panel in the workspace', { timeout: 30_000 }, () => {
  it('choosing a favourite (in the panel or its globe marker) flies the globe there and selects it; choosing it again flies again', async () => {
    const panel = await openPanel();
    await vi.waitFor(() => expect(globeProps.at(-1)?.favorites).toHaveLength(2), SETTLE);
    fireEvent.click(within(panel).getByRole('button', { name: 'Kyoto' }));
    const focus = globeProps.at(-1)!.focus!;
    expect(focus).toMatchObject({ lat: 35.0116, lng: 135.7681, label: 'Kyoto' });
    expect(screen.getByRole('dialog', { name: 'Kyoto' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Favorites' }));
    fireEvent.click(within(screen.getByRole('region', { name: 'Favorite Cities' })).getByRole('button', { name: 'Kyoto' }));
    expect(globeProps.at(-1)!.focus!.key).not.toBe(focus.key);

    // a favourite's marker on the globe is chosen the same way
    act(() => globeProps.at(-1)!.onFavoriteClick!(38.7223, -9.1393, 'Lisbon'));
    expect(globeProps.at(-1)!.focus).toMatchObject({ lat: 38.7223, lng: -9.1393, label: 'Lisbon' });
    expect(screen.getByRole('dialog', { name: 'Lisbon' })).toBeTruthy();
  });

  it('keeps edited notes and deletes the selected favourites, the globe following the list', async () => {
    const panel = await openPanel();
    const notes = within(panel).getAllByPlaceholderText('Add notes...')[0]!;
    fireEvent.change(notes, { target: { value: 'old town' } });
    fireEvent.blur(notes);
    expect(stored().map((f) => f.notes)).toEqual(['old town', null]);

    fireEvent.click(within(panel).getByRole('button', { name: 'Select' }));
    fireEvent.click(within(panel).getByRole('checkbox', { name: 'Select Kyoto' }));
    await act(async () => fireEvent.click(within(panel).getByRole('button', { name: 'Delete' })));
    expect(stored().map((f) => f.city_name)).toEqual(['Lisbon']);
    expect(screen.getByText('Deleted 1 favorite')).toBeTruthy();
    await vi.waitFor(() => expect(globeProps.at(-1)?.favorites).toEqual([{ lat: 38.7223, lng: -9.1393, name: 'Lisbon' }]), SETTLE);
  });
});
