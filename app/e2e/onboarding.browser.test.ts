// The root route and the desktop onboarding in headless Chromium, served by lineatlas-serve.
// Desktop mode is entered the way the host enters it: the bridge object is defined before
// any page script runs.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { BRIDGE_PROPERTY } from '../desktop/detect';
import { ONBOARDED_KEY } from '../desktop/onboardingFlag';
import { browserSuite } from './harness';

const t = browserSuite();

async function asDesktop(p: Page) {
  await p.addInitScript((name) => {
    Object.defineProperty(window, name, { value: Object.freeze({ key: 'test', os: 'linux', scheme: 'http' }) });
  }, BRIDGE_PROPERTY);
}

async function withStoredFlag(p: Page, value: string) {
  await p.goto(`${t.origin}/guest`);
  await p.evaluate(([k, v]) => localStorage.setItem(k!, v!), [ONBOARDED_KEY, value]);
}

const stepOf = (p: Page) => p.locator('[data-view="onboarding"]').getAttribute('data-step');

describe('plain loopback origin (ordinary browser)', () => {
  it('is not desktop mode: the landing page shows, the onboarding never does, and the page is isolated', async () => {
    await withStoredFlag(t.page, '1');
    await t.page.goto(`${t.origin}/`);
    await t.page.locator('[data-view="landing"]').waitFor();
    expect(await t.page.locator('[data-view="onboarding"]').count()).toBe(0);
    expect(t.page.url()).toBe(`${t.origin}/`);
    expect(await t.page.evaluate(() => crossOriginIsolated)).toBe(true);
    expect(await t.page.locator('#boot-splash').count()).toBe(0);
  });

  it('a client-side route reloads from the table (fallback to index.html)', async () => {
    const response = await t.page.goto(`${t.origin}/guest?from=reload`);
    expect(response?.status()).toBe(200);
    expect(response?.headers()['cross-origin-opener-policy']).toBe('same-origin');
    await t.page.locator('[data-view="workspace"]').waitFor();
  });
});

describe('desktop onboarding', () => {
  beforeEach(async () => {
    await asDesktop(t.page);
  });

  it('walks the three steps with keys, buttons and dots', async () => {
    // The step animations last 0.25 s: their starts are recorded rather than caught in flight.
    await t.page.addInitScript(() => {
      const w = window as unknown as { animations: string[] };
      w.animations = [];
      document.addEventListener('animationstart', (e) => {
        const el = e.target as HTMLElement;
        if (el.classList.contains('onboarding-step')) w.animations.push(`${e.animationName} ${getComputedStyle(el).animationDuration}`);
      });
    });
    await t.page.goto(`${t.origin}/`);
    await t.page.getByRole('heading', { name: 'Welcome to LineAtlas' }).waitFor();
    expect(await t.page.getByAltText('Lineatlas').first().evaluate((img: HTMLImageElement) => img.naturalWidth)).toBeGreaterThan(0);

    await t.page.keyboard.press('ArrowLeft');
    expect(await stepOf(t.page)).toBe('0');

    await t.page.keyboard.press('Enter');
    expect(await stepOf(t.page)).toBe('1');
    // The new step slides in while the old one slides out, 0.25 s each.
    const animations = () => t.page.evaluate(() => [...(window as unknown as { animations: string[] }).animations].sort());
    await expect.poll(animations).toEqual(['step-in 0.25s', 'step-out 0.25s']);
    for (const title of ['3D Interactive Globe', 'AI Astrologer', 'Find Your Places', 'Duo Compatibility'])
      await t.page.locator('.onboarding-step:not(.step-leave)').getByRole('heading', { name: title }).waitFor();

    await t.page.keyboard.press('ArrowRight');
    expect(await stepOf(t.page)).toBe('2');
    await t.page.keyboard.press('ArrowLeft');
    expect(await stepOf(t.page)).toBe('1');

    await t.page.getByRole('button', { name: 'Step 1' }).click();
    expect(await stepOf(t.page)).toBe('0');
    await t.page.getByRole('button', { name: /Get started/ }).click();
    expect(await stepOf(t.page)).toBe('1');
    await t.page.getByRole('button', { name: 'Step 3' }).click();
    await t.page.locator('.onboarding-step:not(.step-leave)').getByRole('heading', { name: "Let's draw your lines" }).waitFor();

    // The current dot is drawn wide (after its width transition).
    const widths = () => t.page.locator('.dot').evaluateAll((dots) => dots.map((d) => d.getBoundingClientRect().width));
    await expect.poll(widths).toEqual([8, 8, 28]);
  });

  it('Enter on step 2 finishes exactly once: launch screen, flag "1", then /guest with the birth-data dialog open', async () => {
    await t.page.addInitScript((key) => {
      const w = window as unknown as { flagWrites: number; replaces: number };
      w.flagWrites = 0;
      w.replaces = 0;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k: string, v: string) {
        if (k === key) w.flagWrites++;
        return setItem.call(this, k, v);
      };
      const replace = history.replaceState;
      history.replaceState = function (...args: Parameters<History['replaceState']>) {
        w.replaces++;
        return replace.apply(this, args);
      };
    }, ONBOARDED_KEY);
    await t.page.goto(`${t.origin}/`);
    await t.page.getByRole('button', { name: 'Step 3' }).click();
    const before = await t.page.evaluate(() => (window as unknown as { replaces: number }).replaces);
    await t.page.keyboard.press('Enter');
    await t.page.keyboard.press('Enter');
    await t.page.keyboard.press('Enter');
    // "/guest" then opens the local project's map, with the birth form the last step promised.
    await t.page.getByRole('dialog', { name: 'Enter Birth Data' }).waitFor();
    await t.page.waitForURL(/\/project\/[^/]+\/map$/);
    expect(await t.page.locator('[data-view="workspace"]').count()).toBe(1);
    const counts = await t.page.evaluate(() => {
      const w = window as unknown as { flagWrites: number; replaces: number };
      return { writes: w.flagWrites, replaces: w.replaces };
    });
    expect(counts.writes).toBe(1);
    // One replace to "/guest", one from "/guest" to the project's map, one dropping action=birth.
    expect(counts.replaces - before).toBe(3);
    expect(await t.page.evaluate((k) => localStorage.getItem(k), ONBOARDED_KEY)).toBe('1');
  });

  it('the launch screen shows while finishing', async () => {
    // Hold the workspace module back so that the launch screen stays visible.
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    await t.page.route(/GuestRoute-.*\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    await t.page.goto(`${t.origin}/`);
    await t.page.getByRole('button', { name: 'Step 3' }).click();
    await t.page.keyboard.press('Enter');
    await t.page.getByText('Preparing your globe…').waitFor();
    expect(await t.page.locator('.launch-spinner').count()).toBe(1);
    release();
    // "/guest" then opens the local project's map.
    await t.page.waitForURL(/\/project\/[^/]+\/map$/);
  });

  it.each(['true', '0'])('a stored "%s" shows the onboarding again', async (value) => {
    await withStoredFlag(t.page, value);
    await t.page.goto(`${t.origin}/`);
    await t.page.getByRole('heading', { name: 'Welcome to LineAtlas' }).waitFor();
    expect(t.page.url()).toBe(`${t.origin}/`);
  });

  it('a stored "1" goes to /guest, replacing the entry', async () => {
    await withStoredFlag(t.page, '1');
    await t.page.goto(`${t.origin}/`);
    // "/guest" then opens the local project's map.
    await t.page.waitForURL(/\/project\/[^/]+\/map$/);
    await t.page.locator('[data-view="workspace"]').waitFor();
    expect(await t.page.locator('[data-view="onboarding"]').count()).toBe(0);
  });

  it('sign-in shows the offline notice and nothing else; keys wait until it closes', async () => {
    await t.page.goto(`${t.origin}/`);
    await t.page.getByRole('button', { name: /sign in/ }).click();
    await t.page.getByRole('dialog').getByText('Accounts are not available offline').waitFor();
    await t.page.keyboard.press('ArrowRight');
    expect(await stepOf(t.page)).toBe('0');
    await t.page.keyboard.press('Escape');
    expect(await t.page.getByRole('dialog').count()).toBe(0);
    await t.page.keyboard.press('ArrowRight');
    expect(await stepOf(t.page)).toBe('1');
  });
});
