// New ids are time-ordered UUIDs (version 7).
import { v7 } from 'uuid';

export function newId(): string {
  return v7();
}
