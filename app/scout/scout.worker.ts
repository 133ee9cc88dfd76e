// A scout worker (pool or parallel kind, told by its "init" message): its own engine from the
// page's compiled module, the city list once, then one task at a time.
import { adoptEngineInit, loadEngine, type EngineWorkerInit } from '../engine/loader';
import { CITIES_URL, type CompactCity } from '../places/cities';
import { createWorkerCore, type ScoutEngine } from './workerCore';
import type { FromWorker, ToWorker } from './types';

const scope = self as unknown as { postMessage(m: FromWorker): void; addEventListener(t: 'message', l: (e: MessageEvent<ToWorker>) => void): void };

const core = createWorkerCore({
  post: (m) => scope.postMessage(m),
  async loadEngine(init) {
    adoptEngineInit(init as EngineWorkerInit | undefined);
    return (await loadEngine()) as unknown as ScoutEngine | undefined;
  },
  async loadCities() {
    const res = await fetch(CITIES_URL);
    if (!res.ok) throw new Error(`Failed to load cities data: ${res.status} ${res.statusText}`);
    const list = (await res.json()) as CompactCity[];
    return list.map((c) => ({ name: c.n, country: c.c, lat: c.a, lng: c.o, population: c.p, admin1: c.r ?? null }));
  },
  crossOriginIsolated: globalThis.crossOriginIsolated === true,
});

scope.addEventListener('message', (e) => void core.handle(e.data));
