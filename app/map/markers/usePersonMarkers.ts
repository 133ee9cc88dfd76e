// The person's markers, built in the globe worker off the interface thread (started once per
// mounted caller, ended with it); the view that draws them takes them as data.
import { useEffect, useRef, useState } from 'react';
import type { Person, PersonFilters, PersonMarker } from './people';

export function usePersonMarkers(person: Person | null | undefined, filters?: PersonFilters, selectedYear?: number | null): PersonMarker[] {
  const [markers, setMarkers] = useState<PersonMarker[]>([]);
  const workerRef = useRef<Worker | null>(null);
  useEffect(() => {
    if (typeof Worker === 'undefined') return;
    const w = new Worker(new URL('./globe.worker.ts', import.meta.url), { type: 'module' });
    w.onmessage = (e: MessageEvent<{ locations: PersonMarker[] }>) => setMarkers(e.data.locations);
    workerRef.current = w;
    return () => {
      w.terminate();
      workerRef.current = null;
    };
  }, []);
  useEffect(() => {
    workerRef.current?.postMessage({ person: person ?? null, filters: filters ?? {}, selectedYear: selectedYear ?? null });
  }, [person, filters, selectedYear]);
  return markers;
}
