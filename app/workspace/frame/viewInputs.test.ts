import { describe, expect, it } from 'vitest';
import { birthRecordKey } from '../../engine/birth';
import { relocatedRecord } from './useBirthData';

describe('the relocated view reads the birth at the target', () => {
  const record = { localDate: '1990-07-04', localTime: '12:00', lat: 40.71, lng: -74.01, tzId: 'America/New_York', place: 'New York' };

  it('keeps the wall clock, takes the target place and drops the birth zone (found at the target)', () => {
    expect(relocatedRecord(record, { lat: 35.68, lng: 139.69, name: 'Tokyo' })).toEqual({ localDate: '1990-07-04', localTime: '12:00', lat: 35.68, lng: 139.69, place: 'Tokyo' });
    expect(birthRecordKey(relocatedRecord(record, { lat: 35.68, lng: 139.69 }))).not.toBe(birthRecordKey(record));
  });

  it('names an unnamed target by its coordinates, and leaves the record alone without a target', () => {
    expect(relocatedRecord(record, { lat: 1.5, lng: -2.25 })?.place).toBe('1.5000, -2.2500');
    expect(relocatedRecord(record, null)).toBe(record);
    expect(relocatedRecord(null, { lat: 1, lng: 1 })).toBeNull();
  });
});
