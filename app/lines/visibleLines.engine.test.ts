// @vitest-environment node
// The aspect chips on a real chart's lines (the WebAssembly engine's, New York 1990-07-04
// 16:00 UTC): switching one aspect off removes exactly the lines its card and tooltip name and
// leaves every other drawn line as it was, whichever angles are on. Needs build-wasm.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { birthAt } from '../birth/birth';
import { resolvedBirth } from '../birth/instant';
import { toAstroLinesResult, withPackedPoints } from '../engine/convert';
import type { Engine, EngineFactory } from '../engine/engineTypes';
import type { AspectLine, AstroLinesResult } from '../engine/records';
import { lineCard } from '../interpretation/lineCard';
import { aspectInfo } from '../interpretation/catalogue';
import { aspectPaths } from '../map/layers/paths';
import { tooltipFor } from '../map/interaction/tooltip';
import { ASPECT_TYPES, type AspectName, type LineTypeName } from '../shared/bodies';
import { computeVisibleLines, shownAspect } from './visibleLines';
import { defaultVisibility, STANDARD_VIEW, type LineVisibility } from './visibility';

const dir = fileURLToPath(new URL('../../build-wasm/engine/', import.meta.url));
const NEW_YORK = { latitude: 40.7128, longitude: -74.006 };
const JD = 2448077.1666666665; // 1990-07-04 16:00 UTC
let chart: AstroLinesResult;

beforeAll(async () => {
  if (!existsSync(`${dir}lineatlas_engine.js`)) throw new Error(`the WebAssembly engine is not built (${dir}); run the release build first`);
  const factory = (await import(/* @vite-ignore */ pathToFileURL(`${dir}lineatlas_engine.js`).href)).default as EngineFactory;
  const engine: Engine = await factory({ wasmBinary: readFileSync(`${dir}lineatlas_engine.wasm`) });
  const raw = withPackedPoints(engine, () => engine.calculate_all_lines_utc_with_progress(NEW_YORK.latitude, NEW_YORK.longitude, JD, 1, () => {}));
  chart = toAstroLinesResult(raw, resolvedBirth(birthAt('1990-07-04', '12:00', { ...NEW_YORK, zone: 'America/New_York' }), JD, 'engine'), 'engine');
}, 120_000);

const aspectsShown = (v: LineVisibility): AspectLine[] => computeVisibleLines({ result: chart, visibility: v, view: STANDARD_VIEW }).aspects;
// A drawn aspect line as the user meets it: its curve (the points themselves) and the name it is read by.
const drawn = (l: AspectLine) => `${l.planet} ${shownAspect(l)} ${l.angle} ${l.points.length}:${l.points[0]?.join(',')}:${l.points.at(-1)?.join(',')}`;

const withAngles = (off: LineTypeName[], aspectOff?: AspectName): LineVisibility => {
  const v = defaultVisibility();
  v.showAspects = true;
  for (const a of off) v.lineTypes[a] = false;
  if (aspectOff) v.aspectTypes[aspectOff] = false;
  return v;
};

describe('aspect chips on a real chart', () => {
  it('the chart has lines of every aspect to be switched', () => {
    const names = new Set(chart.aspectLines.map(shownAspect));
    expect([...names].sort()).toEqual([...ASPECT_TYPES].sort());
  });

  const angleSets: [string, LineTypeName[]][] = [
    ['every angle on', []],
    ['MC off (its aspects read on the IC)', ['MC']],
    ['ASC off (its aspects read on the DSC)', ['ASC']],
    ['IC and DSC off', ['IC', 'DSC']],
    ['MC and ASC off', ['MC', 'ASC']],
  ];
  const cases = angleSets.flatMap(([label, off]) => ASPECT_TYPES.map((aspect) => [label, aspect, off] as const));

  it.each(cases)('%s: switching %s off removes exactly the lines read as it', (_label, aspect, off) => {
    const before = aspectsShown(withAngles([...off]));
    const after = aspectsShown(withAngles([...off], aspect));
    const removed = before.filter((l) => shownAspect(l) === aspect);
    expect(after.map(drawn).sort()).toEqual(before.filter((l) => shownAspect(l) !== aspect).map(drawn).sort());
    // and no line of that name is left, under any angle
    expect(after.filter((l) => shownAspect(l) === aspect)).toEqual([]);
    // what was removed is what the card and the tooltip call by the chip's name
    for (const path of aspectPaths(removed)) {
      expect(tooltipFor(path)?.text).toBe(`${aspect} ${path.lineType}`);
      expect(lineCard(path).header.subtitle).toBe(`${aspectInfo(aspect)!.name} to ${path.lineType}`);
    }
  });

  it('with every angle on, a trine curve is not brought back as a sextile to the opposite angle', () => {
    const curves = (ls: AspectLine[]) => new Set(ls.map((l) => l.points));
    const trines = chart.aspectLines.filter((l) => shownAspect(l) === 'trine');
    const shown = curves(aspectsShown(withAngles([], 'trine')));
    expect(trines.length).toBeGreaterThan(0);
    expect(trines.filter((l) => shown.has(l.points))).toEqual([]);
  });
});
