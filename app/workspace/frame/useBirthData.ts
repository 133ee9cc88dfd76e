// The current person's birth record with its one UTC instant, resolved by the engine each time
// a field that changes a calculation changes.
import { useEffect, useMemo, useState } from 'react';
import { birthRecordKey } from '../../engine/birth';
import { resolveBirthData, type BirthData } from '../engineBridge';
import { birthRecordOf, hasBirthData, type Person } from '../store/types';

export function useBirthData(person: Person | null | undefined): BirthData | null {
  const record = hasBirthData(person) ? birthRecordOf(person) : null;
  const key = `${birthRecordKey(record)}|${record?.place ?? ''}`;
  const stable = useMemo(() => record, [key]); // eslint-disable-line react-hooks/exhaustive-deps
  const [birthData, setBirthData] = useState<BirthData | null>(null);
  useEffect(() => {
    if (!stable) {
      setBirthData(null);
      return;
    }
    let live = true;
    void resolveBirthData(stable).then((b) => {
      if (live) setBirthData(b);
    });
    return () => {
      live = false;
    };
  }, [stable]);
  return birthData;
}
