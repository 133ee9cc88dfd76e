// Runs the fallback line worker as the interface creates it and times its calculations.
const worker = new Worker(new URL('../../../app/fallback/fallback.worker.ts', import.meta.url), { type: 'module' });

function calculate(id, birthData, options) {
  return new Promise((resolve, reject) => {
    worker.onmessage = (e) => {
      if (e.data.id !== id) return;
      if (e.data.type === 'result') resolve(e.data.result);
      if (e.data.type === 'error') reject(new Error(e.data.error));
    };
    worker.postMessage({ type: 'calculate', id, birthData, options });
  });
}

window.runBench = async (runs) => {
  const roundTrip = [];
  const inWorker = [];
  let lines = 0;
  let points = 0;
  for (let i = 0; i <= runs; i++) {
    // A different instant each run, so nothing is reused between runs.
    const date = new Date(Date.UTC(1950 + i, i % 12, 1 + (i % 28), i % 24, 17)).toISOString();
    const t0 = performance.now();
    const result = await calculate(`run-${i}`, { date, latitude: 40.7, longitude: -74 }, { longitudeStep: 1 });
    roundTrip.push(performance.now() - t0);
    inWorker.push(result.calculationTime);
    lines = result.planetaryLines.length;
    points = result.planetaryLines.reduce((n, l) => n + l.points.length, 0);
  }
  return { roundTrip, inWorker, lines, points };
};
window.benchReady = true;
