// A quick birth entry saved as a chart: the success notice comes only once the library holds the
// chart, and a library that refuses the write shows its error alone.
import 'fake-indexeddb/auto';
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { closeLibraryForTests, LIBRARY_DB, loadCharts } from '../../library/library';
import { subscribeNotices, type Notice } from '../store/notices';
import { ProjectStore } from '../store/projects';
import type { QuickBirthEntry } from '../store/types';
import { LIBRARY_FAILED, useChartList } from './useChartList';

const ENTRY: QuickBirthEntry = { lat: 48.8566, lng: 2.3522, date: '1990-04-12', time: '08:30', cityName: 'Paris', chartId: 'entry-1', avatarSeed: null, avatarUrl: null };
const SAVED = 'Chart created! Calculating planetary lines...';

let shown: string[] = [];
let stop: () => void = () => {};

beforeEach(async () => {
  localStorage.clear();
  await closeLibraryForTests();
  await new Promise<void>((done) => {
    const r = indexedDB.deleteDatabase(LIBRARY_DB);
    r.onsuccess = r.onerror = r.onblocked = () => done();
  });
  shown = [];
  // the notices already up when a test starts (an earlier test's) are not its own
  let seen: Set<string> | null = null;
  stop = subscribeNotices((ns: Notice[]) => {
    if (seen) for (const n of ns) if (!seen.has(n.id)) shown.push(n.text);
    seen = new Set(ns.map((n) => n.id));
  });
});
afterEach(async () => {
  stop();
  cleanup();
  vi.restoreAllMocks();
  await closeLibraryForTests();
});

function chartList() {
  const store = new ProjectStore(() => {});
  store.load();
  const { projectId, projectName } = store.getState();
  return renderHook(() => useChartList({ store, projectId: projectId!, dataLoaded: false, person: null, projectName, hasData: false, onNew: () => {} })).result;
}

describe('a quick entry saved as a chart', () => {
  it('is reported saved once the library holds it', async () => {
    const list = chartList();
    let applied = false;
    act(() => {
      applied = list.current.applyEntry(ENTRY);
    });
    expect(applied).toBe(true);
    // nothing claimed before the write has finished
    expect(shown).not.toContain(SAVED);
    await waitFor(() => expect(shown).toContain(SAVED));
    const charts = await loadCharts();
    expect(charts?.map((c) => [c.name, c.birth_date, c.birth_time, c.latitude, c.longitude])).toEqual([['Paris Chart', '1990-04-12', '08:30', 48.8566, 2.3522]]);
  });

  it('that the library refuses shows the failure alone, and the chart stays on screen', async () => {
    const list = chartList();
    await closeLibraryForTests();
    vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    act(() => void list.current.applyEntry(ENTRY));
    await waitFor(() => expect(shown).toContain(LIBRARY_FAILED));
    expect(shown).not.toContain(SAVED);
    expect(JSON.parse(localStorage.getItem('guest_birth_map')!)).toMatchObject({ name: 'Paris Chart', birth_date: '1990-04-12' });
  });
});
