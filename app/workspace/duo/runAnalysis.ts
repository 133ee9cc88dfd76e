// Runs the duo analysis in its own worker (two full charts take longer than a frame), or in
// place where there are no workers; either way over the shipped city list, which names the
// places and keeps only those near a city.
import type { PlanetaryLine } from '../../engine/records';
import { loadCities } from '../../places/cities';
import { analyzeCompatibility, CITIES_FAILED, type CompatibilityAnalysis, type DuoMode } from './analysis';

export interface AnalysisRequest {
  id: number;
  person1: PlanetaryLine[];
  person2: PlanetaryLine[];
  mode: DuoMode;
  person1Name: string;
  person2Name: string;
}

let worker: Worker | null | undefined;
let nextId = 1;
const waiting = new Map<number, { resolve: (a: CompatibilityAnalysis) => void; reject: (e: Error) => void }>();

function analysisWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker = typeof Worker === 'function' ? new Worker(new URL('./duo.worker.ts', import.meta.url), { type: 'module' }) : null;
  } catch {
    worker = null;
  }
  worker?.addEventListener('message', (event: MessageEvent<{ id: number; analysis?: CompatibilityAnalysis; error?: string }>) => {
    const entry = waiting.get(event.data.id);
    if (!entry) return;
    waiting.delete(event.data.id);
    if (event.data.analysis) entry.resolve(event.data.analysis);
    else entry.reject(new Error(event.data.error ?? 'analysis failed'));
  });
  worker?.addEventListener('error', () => {
    for (const entry of waiting.values()) entry.reject(new Error('analysis worker failed'));
    waiting.clear();
  });
  return worker;
}

/** Only what the analysis reads of a line. */
const bare = (lines: readonly PlanetaryLine[]): PlanetaryLine[] => lines.map((l) => ({ planet: l.planet, lineType: l.lineType, points: l.points, color: '' }));

/** The named analysis of two persons' visible planetary lines; rejects when it fails. */
export async function runAnalysis(
  person1: readonly PlanetaryLine[],
  person2: readonly PlanetaryLine[],
  mode: DuoMode,
  person1Name: string,
  person2Name: string,
): Promise<CompatibilityAnalysis> {
  const w = analysisWorker();
  if (w)
    return new Promise<CompatibilityAnalysis>((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve, reject });
      w.postMessage({ id, person1: bare(person1), person2: bare(person2), mode, person1Name, person2Name } satisfies AnalysisRequest);
    });
  const cities = await loadCities().catch((e: unknown) => {
    throw new Error(`${CITIES_FAILED} (${e instanceof Error ? e.message : String(e)})`);
  });
  return analyzeCompatibility(person1, person2, mode, person1Name, person2Name, cities);
}
