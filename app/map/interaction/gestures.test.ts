import { describe, expect, it } from 'vitest';
import { gestureStep, initialGestureState, nextWake, type GestureInput, type GestureState } from './gestures';

type In = GestureInput<string>;
const click = (time: number, at = 'p'): In => ({ type: 'click', time, at });
const touchStart = (time: number, id = 1, x = 100, y = 100): In => ({ type: 'touchStart', time, id, screen: { x, y }, at: 'held' });
const touchMove = (time: number, x: number, y = 100, id = 1): In => ({ type: 'touchMove', time, id, screen: { x, y } });
const touchEnd = (time: number, id = 1): In => ({ type: 'touchEnd', time, id });

/** Feeds the inputs, waking at `nextWake` as a timer would, and lists "<time> <kind> <at>". */
function run(inputs: In[], drawingZone = false): string[] {
  let s: GestureState<string> = initialGestureState(drawingZone);
  const log: string[] = [];
  const feed = (input: In) => {
    const r = gestureStep(s, input);
    s = r.state;
    for (const g of r.out) log.push(`${input.time} ${g.kind} ${g.at}`);
  };
  for (const input of [...inputs, { type: 'tick', time: 10_000 } as In]) {
    for (let wake = nextWake(s); wake !== null && wake <= input.time; wake = nextWake(s)) feed({ type: 'tick', time: wake });
    feed(input);
  }
  return log;
}

describe('click timing', () => {
  it.each<[string, In[], string[]]>([
    ['one click is single after 280 ms', [click(0)], ['280 single p']],
    ['two clicks 300 ms apart are two single clicks', [click(0, 'a'), click(300, 'b')], ['280 single a', '580 single b']],
    ['two clicks 200 ms apart are one double click, 50 ms after the second', [click(0, 'a'), click(200, 'b')], ['250 double b']],
    ['exactly 250 ms apart is still double', [click(0, 'a'), click(250, 'b')], ['300 double b']],
    ['260 ms apart: the first is single at once, the second starts over', [click(0, 'a'), click(260, 'b')], ['260 single a', '540 single b']],
    ['a third quick click starts a new series', [click(0, 'a'), click(100, 'b'), click(200, 'c')], ['150 double b', '480 single c']],
    ['a right click opens the menu and drops a waiting click', [click(0, 'a'), { type: 'contextMenu', time: 100, at: 'r' }], ['100 contextMenu r']],
  ])('%s', (_, inputs, want) => {
    expect(run(inputs)).toEqual(want);
  });

  it('adds a zone corner on every click while drawing a zone', () => {
    expect(run([click(0, 'a'), click(100, 'b')], true)).toEqual(['0 zonePoint a', '100 zonePoint b']);
  });
});

describe('touch hold', () => {
  it.each<[string, In[], string[]]>([
    ['held still 500 ms opens the menu; the click that ends the hold is ignored', [touchStart(0), touchMove(200, 105), touchEnd(700), click(705)], ['500 contextMenu held']],
    ['moving 10 px cancels the hold; the tap is a click', [touchStart(0), touchMove(200, 110), touchEnd(300), click(305)], ['585 single p']],
    ['a short tap is a click', [touchStart(0), touchEnd(100), click(105)], ['385 single p']],
    ['a second finger cancels the hold', [touchStart(0, 1), touchStart(100, 2, 200, 200), touchEnd(700, 1), touchEnd(700, 2)], []],
    ['a later click after a hold counts again', [touchStart(0), touchEnd(700), click(2000)], ['500 contextMenu held', '2280 single p']],
  ])('%s', (_, inputs, want) => {
    expect(run(inputs)).toEqual(want);
  });
});
