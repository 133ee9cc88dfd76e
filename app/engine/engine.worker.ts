// The engine worker: birth-chart line calculations on the worker's own engine instance.
import { isEngineReady, loadEngine } from './loader';
import { adoptEngineInit, isEngineInitMessage, shareEngineModule, type EngineModuleMessage } from './pageEngine';
import { postMoving } from './phases';
import { createEngineWorkerHandler, type EngineWorkerReply } from './workerHandler';

const scope = self as unknown as {
  postMessage(message: EngineWorkerReply | EngineModuleMessage, transfer?: Transferable[]): void;
  onmessage: ((e: MessageEvent) => void) | null;
};

const handle = createEngineWorkerHandler({
  loadEngine,
  isEngineReady,
  // packed point lists move to the page instead of being copied
  post: (reply) => postMoving((m, transfer) => scope.postMessage(m as EngineWorkerReply, transfer), reply),
});

// The page's hand-over (compiled module, kernels; or the request to compile the module here and
// post it back) comes first; requests follow.
scope.onmessage = (e) => {
  if (isEngineInitMessage(e.data)) {
    adoptEngineInit(e.data.init);
    if (e.data.init?.shareModule) shareEngineModule((message) => scope.postMessage(message));
  } else void handle(e.data);
};
