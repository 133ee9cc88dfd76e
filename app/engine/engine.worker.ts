// The engine worker: birth-chart line calculations on the worker's own engine instance.
import { isEngineReady, loadEngine } from './loader';
import { createEngineWorkerHandler, type EngineWorkerReply } from './workerHandler';

const scope = self as unknown as { postMessage(message: EngineWorkerReply): void; onmessage: ((e: MessageEvent) => void) | null };

const handle = createEngineWorkerHandler({
  loadEngine,
  isEngineReady,
  post: (reply) => scope.postMessage(reply),
});

scope.onmessage = (e) => void handle(e.data);
