import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import guestChartFixture from '../storage/fixtures/guest-chart.json';
import { closeLibraryForTests, deleteChart, LIBRARY_DB, loadCharts, mirrorChart, newChart, putChart, putCharts, restoreChart, saveChart, setDefaultChart, updateChart } from './library';

const T0 = Date.parse('2026-03-01T10:00:00Z');
const fields = (name: string) => ({ name, birth_date: '1990-04-12', birth_time: '08:30', latitude: 27.7, longitude: 85.3, city_name: 'Kathmandu', timezone: 'Asia/Kathmandu' });

async function freshLibrary() {
  await closeLibraryForTests();
  await new Promise<void>((done) => {
    const r = indexedDB.deleteDatabase(LIBRARY_DB);
    r.onsuccess = r.onerror = r.onblocked = () => done();
  });
}

beforeEach(async () => {
  localStorage.clear();
  await freshLibrary();
});
afterEach(() => closeLibraryForTests());

describe('the chart library', () => {
  it('on its first start takes the chart a guest already kept as its first, default entry, once', async () => {
    localStorage.setItem('guest_birth_map', JSON.stringify(guestChartFixture.guest_birth_map));
    const charts = await loadCharts();
    expect(charts).toEqual([guestChartFixture.guest_birth_map]);
    // a later change of the mirror is not taken in again by itself
    localStorage.setItem('guest_birth_map', JSON.stringify({ ...guestChartFixture.guest_birth_map, id: 'guest-2', name: 'Other' }));
    await closeLibraryForTests();
    expect((await loadCharts())!.map((c) => c.id)).toEqual(['guest-1714554000000']);
  });

  it('keeps any number of charts, oldest first; the first is the default and exactly one stays default', async () => {
    expect(await loadCharts()).toEqual([]);
    const a = await saveChart(fields('Ada'), T0);
    const b = await saveChart(fields('Ben'), T0 + 1000);
    const c = await saveChart(fields('Cleo'), T0 + 2000);
    expect((await loadCharts())!.map((x) => [x.name, x.is_default])).toEqual([['Ada', true], ['Ben', false], ['Cleo', false]]);
    expect(await setDefaultChart(c!.id)).toBe(true);
    expect((await loadCharts())!.map((x) => x.is_default)).toEqual([false, false, true]);
    expect(await setDefaultChart('nobody')).toBe(false);
    // deleting the default passes the mark to the oldest left
    await deleteChart(c!.id);
    expect((await loadCharts())!.map((x) => [x.name, x.is_default])).toEqual([['Ada', true], ['Ben', false]]);
    expect(a!.id).not.toBe(b!.id);
  });

  it('updates a chart and stamps it; a chart that is not there is not made', async () => {
    const a = (await saveChart(fields('Ada'), T0))!;
    const renamed = await updateChart(a.id, { name: 'Ada L.' }, T0 + 5000);
    expect(renamed).toEqual({ ...a, name: 'Ada L.', updated_at: new Date(T0 + 5000).toISOString() });
    expect(await loadCharts()).toEqual([renamed]);
    expect(await updateChart('missing', { name: 'x' })).toBeNull();
    expect(await loadCharts()).toHaveLength(1);
  });

  it('a deleted chart comes back exactly when it is put back ("Undo")', async () => {
    await saveChart(fields('Ada'), T0);
    const b = (await saveChart({ ...fields('Ben'), gender: 'he_him', avatar_seed: 'seed-1' }, T0 + 1))!;
    const removed = await deleteChart(b.id);
    expect(removed).toEqual(b);
    expect(await deleteChart(b.id)).toBeNull();
    expect(await restoreChart(removed!)).toBe(true);
    expect((await loadCharts())!.find((c) => c.id === b.id)).toEqual(b);
    // the default, deleted and put back, is the one default again
    const all = (await loadCharts())!;
    const first = all.find((c) => c.is_default)!;
    await restoreChart((await deleteChart(first.id))!);
    expect((await loadCharts())!.filter((c) => c.is_default).map((c) => c.id)).toEqual([first.id]);
  });

  it('the chart on screen is kept in step without taking a second default mark', async () => {
    const a = (await saveChart(fields('Ada'), T0))!;
    const mirror = newChart({ ...fields('Mirror'), is_default: true }, T0 + 1);
    await mirrorChart(mirror);
    await mirrorChart({ ...mirror, name: 'Mirror renamed' });
    expect((await loadCharts())!.map((c) => [c.name, c.is_default])).toEqual([['Ada', true], ['Mirror renamed', false]]);
    expect(a.is_default).toBe(true);
  });

  it('5,000 charts are kept and read back whole', async () => {
    expect(await putCharts(Array.from({ length: 5000 }, (_, i) => newChart(fields(`Chart ${i}`), T0 + i)))).toBe(true);
    const all = (await loadCharts())!;
    expect(all).toHaveLength(5000);
    expect(all[0]!.name).toBe('Chart 0');
    expect(all[4999]!.name).toBe('Chart 4999');
    // the first chart of an empty library is its default
    expect(all.filter((c) => c.is_default).map((c) => c.name)).toEqual(['Chart 0']);
  });
});
