import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { routes } from '../shell/routes';
import { BRIDGE_PROPERTY } from './detect';
import { ONBOARDED_KEY } from './onboardingFlag';

function renderAt(path: string) {
  const router = createMemoryRouter(routes, { initialEntries: [path] });
  render(<RouterProvider router={router} />);
  return router;
}

describe('root route on the desktop', () => {
  beforeEach(() => {
    (window as unknown as Record<string, unknown>)[BRIDGE_PROPERTY] = { key: 'test' };
    localStorage.clear();
    document.body.insertAdjacentHTML('afterbegin', '<div id="boot-splash"></div>');
  });
  afterEach(() => {
    cleanup();
    delete (window as unknown as Record<string, unknown>)[BRIDGE_PROPERTY];
    document.getElementById('boot-splash')?.remove();
  });

  it('shows the onboarding and removes the loading screen', () => {
    renderAt('/');
    expect(screen.getByRole('heading', { name: 'Welcome to LineAtlas' })).toBeTruthy();
    expect(screen.getByAltText('Lineatlas').getAttribute('src')).toBe('/logo.webp');
    expect(document.getElementById('boot-splash')).toBeNull();
  });

  it('goes straight to /guest when the flag is "1"', async () => {
    localStorage.setItem(ONBOARDED_KEY, '1');
    const router = renderAt('/');
    expect(router.state.location.pathname).toBe('/guest');
    expect(await screen.findByRole('navigation', { name: 'Workspace' }, { timeout: 15000 })).toBeTruthy();
  }, 20000);

  it('walks the steps with buttons and dots, and finishes once', async () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const router = renderAt('/');
    fireEvent.click(screen.getByRole('button', { name: /Get started/ }));
    for (const title of ['3D Interactive Globe', 'AI Astrologer', 'Find Your Places', 'Duo Compatibility'])
      expect(screen.getAllByRole('heading', { name: title }).length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('button', { name: 'Step 3' }));
    expect(screen.getAllByRole('heading', { name: "Let's draw your lines" }).length).toBeGreaterThan(0);
    expect(screen.getByRole('button', { name: 'Step 3' }).getAttribute('aria-current')).toBe('step');

    fireEvent.keyDown(window, { key: 'Enter' });
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(screen.getByText('Preparing your globe…')).toBeTruthy();
    // "/guest" opens the local project's map with the birth form the last step promised.
    expect(await screen.findByRole('dialog', { name: 'Enter Birth Data' }, { timeout: 15000 })).toBeTruthy();
    expect(router.state.location.pathname).toMatch(/^\/project\/[^/]+\/map$/);
    expect(router.state.location.search).toBe('');
    expect(setItem.mock.calls.filter(([k]) => k === ONBOARDED_KEY)).toEqual([[ONBOARDED_KEY, '1']]);
    setItem.mockRestore();
  }, 20000);

  it('sign-in only explains that accounts are offline-unavailable, and blocks the keys meanwhile', () => {
    renderAt('/');
    fireEvent.click(screen.getByRole('button', { name: /sign in/ }));
    expect(screen.getByRole('dialog').textContent).toContain('Accounts are not available offline');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(document.querySelector('[data-view="onboarding"]')?.getAttribute('data-step')).toBe('0');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(document.querySelector('[data-view="onboarding"]')?.getAttribute('data-step')).toBe('1');
  });
});

describe('root route in a browser', () => {
  afterEach(cleanup);
  it('shows the landing page, never the onboarding, whatever the flag', () => {
    localStorage.setItem(ONBOARDED_KEY, '1');
    renderAt('/');
    expect(document.querySelector('[data-view="landing"]')).not.toBeNull();
    expect(screen.queryByText('Welcome to LineAtlas')).toBeNull();
  });
});
