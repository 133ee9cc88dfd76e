// Where a request's milliseconds go, from a Chromium performance trace of the studio (headless,
// software WebGL) against lineatlas-serve, for a returning user (a stored chart in the guest
// project):
//  - the page's start: navigation to the first frame drawing the stored chart's lines; the main
//    thread's busy time by kind of work (the tasks' direct children in the trace), and the
//    phases of that first lines request (engine in the worker, post, arrival on the page,
//    conversion, visible-line model, globe paths built, handed to the globe, drawn);
//  - one lines request and one transit recompute through the engine client (as the line
//    controller and the time overlay make them), with the studio started: the worker's and
//    the page's phases from the code's own "lineatlas:" timing marks.
// Prints medians over RUNS page loads, with the load average. The trace of the last run is
// written to $TRACE (default /tmp/lineatlas-start.trace.json) for Chromium's performance panel.
//
//   node bench/bridge/phases.mjs [RUNS]   (default 3; from the repository root after a build)
import { writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { launchChromium, median, startServe } from '../browser.mjs';

const runs = Number(process.argv[2] ?? 3);
const tracePath = process.env.TRACE ?? '/tmp/lineatlas-start.trace.json';
const { origin, serve } = await startServe();
const browser = await launchChromium({ webgl: true });

const PROJECT = '0193a000-0000-7000-8000-0000000000aa';
const person = {
  id: '0193a000-0000-7000-8000-000000000001', name: 'My Birth Map', birthDate: '1978-11-03', birthTime: '21:15',
  gender: 'prefer_not_to_say', status: 'alive',
  locations: [{ type: 'birth', place: 'Lima, Peru', lat: -12.0432, lng: -77.0282, tzId: 'America/Lima', date: '1978-11-03' }],
};
const project = {
  id: PROJECT, name: 'My Birth Map', is_permanent: false, edges: [], created_at: '2026-01-01T00:00:00.000Z',
  nodes: [{ id: person.id, type: 'person', position: { x: 0, y: 0 }, data: person }],
};
const seed = {
  lineatlasStorageMigration: 'v3', lineatlas_desktop_onboarded: '1', guestBirthChartCurrentProjectId: PROJECT,
  [`guest_project_${PROJECT}`]: JSON.stringify(project),
};

const CATEGORIES = ['toplevel', 'devtools.timeline', 'blink.user_timing', 'v8.execute', 'disabled-by-default-devtools.timeline', 'blink'];

// The trace's user timing ("lineatlas:" measures and marks), in ms from `t0` (trace µs).
function userTiming(events) {
  const open = new Map();
  const measures = [];
  const marks = [];
  for (const e of events) {
    if (!e.cat?.includes('blink.user_timing') || !e.name?.startsWith('lineatlas:')) continue;
    const name = e.name.slice('lineatlas:'.length);
    const key = `${e.pid}|${e.id ?? e.id2?.local}|${e.name}`;
    if (e.ph === 'b') open.set(key, e.ts);
    else if (e.ph === 'e' && open.has(key)) {
      measures.push({ name, start: open.get(key), end: e.ts });
      open.delete(key);
    } else if (e.ph === 'X') measures.push({ name, start: e.ts, end: e.ts + (e.dur ?? 0) });
    else if (e.ph === 'R' || e.ph === 'I' || e.ph === 'i' || e.ph === 'n') marks.push({ name, ts: e.ts });
  }
  return { measures: measures.sort((a, b) => a.start - b.start), marks: marks.sort((a, b) => a.ts - b.ts) };
}

// the scheduler's own wrappers around a task's work
const WRAPPERS = new Set(['ThreadControllerImpl::RunTask', 'TimerBase::run', 'SimpleWatcher::OnHandleReady', 'BlinkScheduler_PerformMicrotaskCheckpoint']);

// The page's main thread: its tasks' direct children summed by name, and the busy total.
function mainThread(events, from, to) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain') names.set(`${e.pid}|${e.tid}`, true);
  // the renderer main thread with the most work is the page's
  const busy = new Map();
  for (const e of events) {
    const k = `${e.pid}|${e.tid}`;
    if (names.has(k) && e.ph === 'X' && e.name === 'RunTask' && e.ts >= from && e.ts <= to) busy.set(k, (busy.get(k) ?? 0) + e.dur);
  }
  const main = [...busy].sort((a, b) => b[1] - a[1])[0]?.[0];
  const xs = events.filter((e) => `${e.pid}|${e.tid}` === main && e.ph === 'X' && e.ts >= from && e.ts <= to).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const byKind = new Map();
  let total = 0;
  let task = null;
  for (const e of xs) {
    if (e.name === 'RunTask') {
      if (!task || e.ts >= task.ts + task.dur) {
        task = e;
        total += e.dur;
      }
      continue;
    }
    if (WRAPPERS.has(e.name)) continue;
    // a direct child: inside the current task and not inside an earlier child of it
    if (task && e.ts < task.ts + task.dur && !(task.child && e.ts < task.child.ts + task.child.dur)) {
      task.child = e;
      byKind.set(e.name, (byKind.get(e.name) ?? 0) + e.dur);
    }
  }
  return { total: total / 1000, byKind: new Map([...byKind].map(([k, v]) => [k, v / 1000])) };
}

async function traced(page, fn) {
  await browser.startTracing(page, { categories: CATEGORIES });
  await fn();
  return JSON.parse((await browser.stopTracing()).toString()).traceEvents;
}

// in the page: a frame drawn after the chart's lines were converted
const linesDrawn = () => {
  const c = performance.getEntriesByName('lineatlas:lines:convert')[0];
  return !!c && performance.getEntriesByName('lineatlas:globe:drawn').some((m) => m.startTime > c.startTime + c.duration);
};

const add = (table, key, ms) => (table[key] ??= []).push(ms);

async function once(last) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript((s) => {
    for (const [k, v] of Object.entries(s)) if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
  }, seed);
  let clientUrl = '';
  context.on('request', (r) => {
    if (/\/assets\/engine-[^/]*\.js$/.test(r.url())) clientUrl ||= r.url();
  });
  const page = await context.newPage();
  // a first visit fills the cache; the traced one is the returning user's start
  await page.goto(`${origin}/guest`);
  await page.waitForFunction(linesDrawn, null, { timeout: 120000, polling: 100 });
  const start = {};
  const events = await traced(page, async () => {
    await page.reload();
    await page.waitForFunction(linesDrawn, null, { timeout: 120000, polling: 100 });
    await page.waitForTimeout(500);
  });
  if (last) writeFileSync(tracePath, JSON.stringify({ traceEvents: events }));
  // the reload's navigation: the last one before the studio's first mark (frames and blank pages navigate too)
  const firstMark = Math.min(...events.filter((e) => e.name?.startsWith('lineatlas:')).map((e) => e.ts));
  const nav = events.filter((e) => e.name === 'navigationStart' && e.ts < firstMark).map((e) => e.ts).sort((a, b) => b - a)[0] ?? firstMark;
  const { measures, marks } = userTiming(events.filter((e) => e.ts >= nav));
  const firstLines = measures.find((m) => m.name === 'lines:engine');
  // the first frame after the paths of the first lines result went to the globe
  const linesPaths = firstLines && measures.find((x) => x.name === 'globe:paths' && x.start >= firstLines.end);
  const drawn = linesPaths && marks.find((m) => m.name === 'globe:drawn' && m.ts >= linesPaths.end);
  if (!drawn || !firstLines) throw new Error('no lines drawn in the trace');
  add(start, 'navigation → lines drawn', (drawn.ts - nav) / 1000);
  add(start, 'navigation → lines request reaches the engine', (firstLines.start - nav) / 1000);
  const reply = marks.find((m) => m.name === 'reply' && m.ts >= firstLines.end);
  for (const phase of ['lines:engine', 'lines:post']) {
    const m = measures.find((x) => x.name === phase && x.start >= firstLines.start);
    if (m) add(start, phase, (m.end - m.start) / 1000);
  }
  const post = measures.find((x) => x.name === 'lines:post' && x.start >= firstLines.start);
  if (post && reply) add(start, 'transfer (post → reply on the page)', (reply.ts - post.end) / 1000);
  for (const phase of ['lines:convert', 'lines:model', 'globe:build', 'globe:paths']) {
    const m = measures.filter((x) => x.name === phase && x.start >= (reply?.ts ?? 0) && x.end <= drawn.ts);
    if (m.length) add(start, phase, m.reduce((s, x) => s + x.end - x.start, 0) / 1000);
  }
  add(start, 'paths handed over → frame drawn', (drawn.ts - linesPaths.end) / 1000);
  if (reply) add(start, 'reply on the page → frame drawn', (drawn.ts - reply.ts) / 1000);
  const main = mainThread(events, nav, drawn.ts);
  add(start, 'main thread busy, navigation → drawn', main.total);
  const kinds = [...main.byKind].sort((a, b) => b[1] - a[1]).slice(0, 8);
  for (const [k, v] of kinds) add(start, `  main: ${k}`, v);

  // One lines request and one transit recompute with the studio started.
  const requests = {};
  const reqEvents = await traced(page, async () => {
    await page.evaluate(async (u) => {
      const m = await (new Function('u', 'return import(u)'))(u);
      const c = new m.AstroLines(null);
      for (const lat of [40.71, 35.68, -33.87]) {
        await new Promise((resolve) => {
          const stop = c.subscribe(() => {
            const s = c.getState();
            if (!s.loading && (s.result || s.error)) {
              stop();
              resolve();
            }
          });
          performance.mark('lineatlas:lines:ask');
          c.setBirth({ localDate: '1990-04-12', localTime: '08:30', place: { name: 'Paris', latitude: lat, longitude: 2.35, zone: 'Europe/Paris' } });
        });
        performance.mark('lineatlas:lines:done');
      }
      for (let i = 1; i <= 5; i++) {
        performance.mark('lineatlas:transit:ask');
        await m.calculateTransitLines(2460000.5 + i / 24);
        performance.mark('lineatlas:transit:done');
      }
    }, clientUrl);
  });
  if (last && process.env.TRACE_REQUESTS) writeFileSync(process.env.TRACE_REQUESTS, JSON.stringify({ traceEvents: reqEvents }));
  const r = userTiming(reqEvents);
  for (const [kind, engineOp] of [['lines', 'lines'], ['transit', 'transitLines']]) {
    const asks = r.marks.filter((m) => m.name === `${kind}:ask`);
    const dones = r.marks.filter((m) => m.name === `${kind}:done`);
    const rows = {};
    asks.forEach((ask, i) => {
      const done = dones[i];
      if (!done) return;
      const within = (x) => x.start >= ask.ts && x.end <= done.ts;
      const eng = r.measures.find((x) => x.name === `${engineOp}:engine` && within(x));
      const post = r.measures.find((x) => x.name === `${engineOp}:post` && within(x));
      const reply = r.marks.find((m) => m.name === 'reply' && m.ts >= (post?.end ?? ask.ts) && m.ts <= done.ts);
      const conv = r.measures.find((x) => x.name === `${engineOp}:convert` && within(x));
      add(rows, 'request → result', (done.ts - ask.ts) / 1000);
      if (eng) add(rows, 'request → engine starts (page, message, worker queue)', (eng.start - ask.ts) / 1000);
      if (eng) add(rows, 'engine (in the worker)', (eng.end - eng.start) / 1000);
      if (post) add(rows, 'post (serialise in the worker)', (post.end - post.start) / 1000);
      if (post && reply) add(rows, 'transfer (post → reply on the page)', (reply.ts - post.end) / 1000);
      if (conv) add(rows, 'conversion to records', (conv.end - conv.start) / 1000);
    });
    requests[kind] = rows;
  }
  await context.close();
  return { start, requests };
}

try {
  console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  const start = {};
  const requests = { lines: {}, transit: {} };
  for (let i = 0; i < runs; i++) {
    const t = await once(i === runs - 1);
    for (const [k, v] of Object.entries(t.start)) add(start, k, median(v));
    for (const kind of ['lines', 'transit']) for (const [k, v] of Object.entries(t.requests[kind])) add(requests[kind], k, median(v));
  }
  const show = (title, table) => {
    console.log(title);
    for (const [k, v] of Object.entries(table)) console.log(`  ${k.padEnd(56)} ${median(v).toFixed(1).padStart(8)} ms${v.length < runs ? ` (${v.length} of ${runs} runs)` : ''}`);
  };
  show(`returning user's start (median of ${runs}):`, start);
  show(`one lines request, studio started (median of ${runs} runs' medians):`, requests.lines);
  show(`one transit recompute, studio started (median of ${runs} runs' medians):`, requests.transit);
  console.log(`trace of the last start: ${tracePath}`);
  console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await browser.close();
  serve.kill();
}
