// A profile where every stored value is broken (not JSON, the wrong type, a newer version, a
// megabyte of junk, records of the chart library that are no charts): the studio still opens on
// the workspace, says in one sentence what it reset, and every broken value is still on the
// machine, in its place or as a recovered copy.
import { mkdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { browserSuite } from './harness';

const SHOTS = process.env.LINEATLAS_SHOTS ?? '/tmp/lineatlas-broken-storage-shots';
mkdirSync(SHOTS, { recursive: true });

const t = browserSuite({ viewport: { width: 1280, height: 800 }, actionTimeoutMs: 60_000 });

const BROKEN: Record<string, string> = {
  guestBirthChartCurrentProjectId: 'p-broken',
  'guest_project_p-broken': '{"id":"p-broken","name":"Mine","nodes":[{"type":"person"',
  guest_birth_map: '[1,2,3]',
  guest_favorite_cities: '{"not":"a list"}',
  astro_partner_chart: '42',
  pending_birth_map: '{"data":',
  'heronbrook-ui-theme': 'purple',
  'astro-store': '{"state":{"visibility":',
  'natal-chart-store': '{"state":{"houseSystem":"koch"},"version":7}',
  'compatibility-store': '"just text"',
  'scout-pipeline-settings': `{"junk":"${'x'.repeat(1_000_000)}"`,
  'lineatlas-map-view': '{"state":{"projects":{}},"version":2}',
  lineatlasStorageMigration: 'v9',
  lineatlas_tour_phase1: '{',
  lineatlas_tour_phase2: '[',
  anonymous_user_id_for_merge: '{',
};

const GOOD_CHART = {
  id: 'c-good',
  user_id: 'guest',
  name: 'Ada',
  birth_date: '1990-04-12',
  birth_time: '08:30',
  latitude: 48.8566,
  longitude: 2.3522,
  city_name: 'Paris, France',
  timezone: 'Europe/Paris',
  is_default: true,
  gender: null,
  avatar_seed: null,
  avatar_url: null,
  created_at: '2026-01-01T00:00:00.000Z',
  updated_at: '2026-01-01T00:00:00.000Z',
};
const BAD_CHART = { id: 'c-bad', name: 12, latitude: 'north' };

describe('a profile with every stored value broken', () => {
  it('opens on the workspace, says what was reset, and keeps every broken value', async () => {
    const p = t.page;
    // the local store is broken before any of the studio's scripts run, once
    await p.addInitScript((entries: Record<string, string>) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, BROKEN);
    // the chart library is made from a page of the studio's origin that runs none of its code
    await p.goto(`${t.origin}/logo.webp`);
    await p.evaluate(
      ([good, bad]) =>
        new Promise<void>((done, fail) => {
          const r = indexedDB.open('LineatlasLibrary', 1);
          r.onupgradeneeded = () => r.result.createObjectStore('charts', { keyPath: 'id' });
          r.onerror = () => fail(new Error('no database'));
          r.onsuccess = () => {
            const tx = r.result.transaction('charts', 'readwrite');
            tx.objectStore('charts').put(good);
            tx.objectStore('charts').put(bad);
            tx.oncomplete = () => {
              r.result.close();
              done();
            };
          };
        }),
      [GOOD_CHART, BAD_CHART] as const,
    );

    // the broken project still opens (empty) under its id; its text is copied aside
    await p.goto(`${t.origin}/guest`);
    await p.waitForURL(`${t.origin}/project/p-broken/map`, { timeout: 60_000 });
    await p.locator('[data-view="workspace"]').waitFor();

    const status = p.locator('[data-view="storage-notice"]').getByRole('status');
    await expect.poll(() => status.textContent(), { timeout: 60_000 }).toMatch(/^Your .* could not be read and were reset; the old copies are kept\.$/);
    // the library is read once the workspace is up: its broken chart joins the same sentence
    await expect.poll(() => status.textContent(), { timeout: 60_000 }).toContain('saved charts');
    const text = (await status.textContent())!;
    for (const name of ['project', 'line display settings', 'chart settings', 'favourite places', 'current chart']) expect(text).toContain(name);
    await p.screenshot({ path: `${SHOTS}/broken-storage-notice.png` });

    // nothing broken is gone: each value is in its place or kept as a recovered copy
    const kept = await p.evaluate((keys: string[]) => {
      const copies: Record<string, string[]> = {};
      for (let i = 0; i < localStorage.length; i++) {
        const k = localStorage.key(i)!;
        const m = /^recovered:(.*):\d+(-\d+)?$/.exec(k);
        if (m) (copies[m[1]!] ??= []).push(localStorage.getItem(k)!);
      }
      return Object.fromEntries(keys.map((k) => [k, { inPlace: localStorage.getItem(k), copies: copies[k] ?? [] }]));
    }, Object.keys(BROKEN));
    for (const [key, seeded] of Object.entries(BROKEN)) {
      const { inPlace, copies } = kept[key]!;
      expect(copies.includes(seeded) || inPlace === seeded || key === 'lineatlasStorageMigration' || key === 'guestBirthChartCurrentProjectId', key).toBe(true);
    }
    for (const key of ['guest_project_p-broken', 'astro-store', 'natal-chart-store', 'guest_favorite_cities']) expect(kept[key]!.copies, key).toEqual([BROKEN[key]]);

    // the broken chart moved to the recovery database; the good one stays in the library
    const records = await p.evaluate(
      () =>
        new Promise<{ recovered: unknown[]; library: string[] }>((done) => {
          const rec = indexedDB.open('LineatlasRecovery');
          rec.onsuccess = () => {
            const all = rec.result.transaction('records').objectStore('records').getAll();
            all.onsuccess = () => {
              const lib = indexedDB.open('LineatlasLibrary');
              lib.onsuccess = () => {
                const keys = lib.result.transaction('charts').objectStore('charts').getAllKeys();
                keys.onsuccess = () => done({ recovered: (all.result as { value: unknown }[]).map((r) => r.value), library: (keys.result as string[]).sort() });
              };
            };
          };
        }),
    );
    expect(records.recovered).toEqual([BAD_CHART]);
    expect(records.library).toContain('c-good');
    expect(records.library).not.toContain('c-bad');

    // dismissed, it is gone
    await p.getByRole('button', { name: 'Dismiss storage notice' }).click();
    await expect.poll(() => p.locator('[data-view="storage-notice"]').count()).toBe(0);
  });
});
