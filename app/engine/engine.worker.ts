// The engine worker: birth-chart line calculations on the worker's own engine instance.
import { isEngineReady, loadEngine } from './loader';
import { adoptEngineInit, isEngineInitMessage, shareEngineModule, type EngineModuleMessage } from './pageEngine';
import { createEngineWorkerHandler, type EngineWorkerReply } from './workerHandler';

const scope = self as unknown as {
  postMessage(message: EngineWorkerReply | EngineModuleMessage): void;
  onmessage: ((e: MessageEvent) => void) | null;
};

const handle = createEngineWorkerHandler({
  loadEngine,
  isEngineReady,
  post: (reply) => scope.postMessage(reply),
});

// The page's hand-over (compiled module, kernels; or the request to compile the module here and
// post it back) comes first; requests follow.
scope.onmessage = (e) => {
  if (isEngineInitMessage(e.data)) {
    adoptEngineInit(e.data.init);
    if (e.data.init?.shareModule) shareEngineModule((message) => scope.postMessage(message));
  } else void handle(e.data);
};
