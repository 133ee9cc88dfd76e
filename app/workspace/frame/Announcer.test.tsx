import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Announcer, selectionAnnouncement, type AnnouncedSelection } from './Announcer';

afterEach(cleanup);

describe('selection announcements', () => {
  it.each<[AnnouncedSelection | null, string]>([
    [{ kind: 'line', line: { type: 'planetary', planet: 'Jupiter', lineType: 'MC' } }, 'Jupiter MC line selected'],
    [{ kind: 'line', line: { type: 'planetary', planet: 'Mars', lineType: 'ASC', isTransit: true } }, 'Transit Mars ASC line selected'],
    [{ kind: 'line', line: { type: 'aspect', planet: 'Venus', lineType: 'MC', aspectType: 'trine', isHarmonious: true } }, 'Venus Trine (120°) to MC line selected'],
    [{ kind: 'line', line: { type: 'paran', planet1: 'Sun', planet2: 'Moon', angle1: 'MC', angle2: 'ASC', latitude: 41.2 } }, 'Sun / Moon Paran selected'],
    [{ kind: 'line', line: { type: 'nakshatra', mansion: 'Rohini', quarter: 2 } }, 'Rohini Pada 2 selected'],
    [{ kind: 'line', line: { type: 'planetary', planet: 'Saturn', isLocalSpace: true, direction: 'NE' } }, 'Saturn NE line selected'],
    [{ kind: 'city', name: 'Lisbon, Portugal' }, 'Lisbon, Portugal selected'],
    [{ kind: 'place', lat: 38.7223, lng: -9.1393 }, '38.72°, -9.14° selected'],
    [{ kind: 'place', lat: 38.7223, lng: -9.1393, name: 'Lisbon, Portugal' }, 'Lisbon, Portugal selected'],
    [null, ''],
  ])('%j reads "%s"', (selection, text) => {
    expect(selectionAnnouncement(selection)).toBe(text);
  });

  it('is one polite status region that stays mounted with no selection', () => {
    const { rerender } = render(<Announcer selection={null} />);
    const region = screen.getByRole('status');
    expect(region.getAttribute('aria-live')).toBe('polite');
    rerender(<Announcer selection={{ kind: 'city', name: 'Lisbon, Portugal' }} />);
    expect(screen.getByRole('status')).toBe(region);
    expect(region.textContent).toBe('Lisbon, Portugal selected');
  });
});
