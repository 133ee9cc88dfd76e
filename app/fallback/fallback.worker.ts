// The fallback line worker: analytic planetary lines when the engine cannot start.
import { handleFallbackMessage } from './protocol';

self.onmessage = (e: MessageEvent<unknown>) => {
  handleFallbackMessage(e.data, (reply) => self.postMessage(reply));
};
