// The duo analysis off the interface thread: two persons' lines in, the unnamed analysis out.
import { analyzeCompatibility } from './analysis';
import type { AnalysisRequest } from './runAnalysis';

self.addEventListener('message', (event: MessageEvent<AnalysisRequest>) => {
  const { id, person1, person2, mode, person1Name, person2Name } = event.data;
  try {
    self.postMessage({ id, analysis: analyzeCompatibility(person1, person2, mode, person1Name, person2Name) });
  } catch (e) {
    self.postMessage({ id, error: e instanceof Error ? e.message : 'analysis failed' });
  }
});
