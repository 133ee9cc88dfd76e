import { describe, expect, it } from 'vitest';
import { contextEntries, contextTitle, coordinateText } from './contextMenu';
import { closePanel, closePanelsOfType, currentPanel, EMPTY_STACK, pushPanel } from './panelStack';

describe('context menu', () => {
  it.each([
    [true, false, ['Analyze Location', 'Relocate Here', 'Set as Local Origin', 'Timeline', 'Ask AI about this location', 'Add to Favorites', 'Copy Coordinates']],
    [false, true, ['Enter Birth Data Here', 'Ask AI about this location', 'Edit Favorite', 'Copy Coordinates']],
  ])('birth data %s, favourite %s', (data, fav, labels) => {
    expect(contextEntries(data, fav).map((e) => e.label)).toEqual(labels);
  });

  it('is titled by the city, else the coordinates; copies six decimals', () => {
    expect(contextTitle({ lat: 48.856613, lng: 2.352222, name: 'Paris' })).toBe('Paris');
    expect(contextTitle({ lat: -33.8688197, lng: 151.2092955 })).toBe('-33.8688°, 151.2093°');
    expect(coordinateText({ lat: -33.8688197, lng: 151.2092955 })).toBe('-33.868820, 151.209295');
  });
});

describe('panel stack', () => {
  it('pushes onto the top, replaces an equal entry, closes back to the one below', () => {
    let s = pushPanel(EMPTY_STACK, { type: 'city', title: 'Paris', data: 1 });
    s = pushPanel(s, { type: 'line', title: 'Sun MC', data: 2 });
    s = pushPanel(s, { type: 'city', title: 'Paris', data: 3 });
    expect(s.entries.map((e) => e.title)).toEqual(['Sun MC', 'Paris']);
    expect(currentPanel(s)?.data).toBe(3);
    s = closePanel(s);
    expect(currentPanel(s)?.title).toBe('Sun MC');
    expect(currentPanel(closePanelsOfType(s, 'line'))).toBeNull();
    expect(closePanel(EMPTY_STACK)).toBe(EMPTY_STACK);
  });
});
