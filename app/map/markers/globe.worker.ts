// The globe worker: person markers off the interface thread.
import { createPersonMarkerBuilder, type GlobeWorkerRequest } from './people';

const builder = createPersonMarkerBuilder();
self.onmessage = (e: MessageEvent<GlobeWorkerRequest>) => {
  self.postMessage(builder.handle(e.data));
};
