// The bare side of the working-day memory benchmark: the same page visits as `--visits-only`
// (workday/load.mjs: every sidebar page every 30 s, a few accepts on the pending page once a
// minute, each visit done once the route's fallback is gone) against the bare program
// (workday/bare_window), which shows the bare page (workday/bare): the main window's frame and
// pages built from the same kit components, with static data, no network, no bridge and none of
// the product's stores. What grows here under the visits is the web view's own, not the product's.
// With `--load all` the page also gets the whole load's data at its rates (workday/bare/day.js):
// a room event into the pending store every 2 s, a complaint every 20 s into the complaints
// page's store, whose rows each hold their recording as the product's do; checked once at the
// start that the recordings really load (their `loadeddata`, a duration above 0).
//
// Each sample (every 30 s): the program's tree with its pages (each resident page of the tree
// counted once; workday/tree.mjs), each process's share and RSS, the program's descriptors and
// threads, the page's element count. At the end: the same slope table as the product's run.
// Samples go to <artifacts>/workday_memory_bare.csv and .json. Reading physical page numbers needs root.
//
// usage: node bench/workday_memory_bare.mjs --program BIN --page DIR [--minutes 30] [--warmup 10] [--load visits|all]
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, ARTIFACTS, makeUserDirs } from '../e2e/lib/app.mjs';
import { startDisplay } from '../e2e/lib/display.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { pathOf } from '../e2e/lib/layout.mjs';
import { serveRecordings } from './workday/recordings.mjs';
import { sampleTree, treeLabels, webProcessOf } from './workday/tree.mjs';
import { DriverQueue, PENDING, SIDEBAR, every, failureLog, visit, visitPages } from './workday/load.mjs';
import { TREE_HEADER, runClock as clock, samplesCsv, slopeTable, treeLine } from './workday/figures.mjs';

const { values: options } = parseArgs({
  options: {
    program: { type: 'string' },
    page: { type: 'string' },
    minutes: { type: 'string', default: '30' },
    warmup: { type: 'string', default: '10' },
    load: { type: 'string', default: 'visits' },
  },
});
const MINUTES = Number(options.minutes);
const WARMUP = Number(options.warmup);
if (!options.program || !options.page || !(MINUTES >= 1) || !(WARMUP >= 0 && WARMUP < MINUTES)
  || !['visits', 'all'].includes(options.load)) {
  console.error('usage: workday_memory_bare.mjs --program BIN --page DIR [--minutes N >= 1] [--warmup M < N] [--load visits|all]');
  process.exit(2);
}
const SAMPLE_MS = 30000;

const COMPLAINTS = SIDEBAR.find((page) => page.path === '/guestRoomComplaints');
const DAY = 'return window.__BARE_DAY__.day;';

/** Starts the day's data in the page, then opens the complaints page and waits for every row's recording to load. */
async function startDay(app, recordings) {
  await app.execute('layout', 'window.__BARE_DAY__.start(arguments[0]);', [recordings]);
  await visit(app, COMPLAINTS);
  const rows = await app.execute('layout', 'return document.querySelectorAll("audio").length;');
  const day = await waitFor(`the ${rows} recordings to load`, async () => {
    const now = await app.execute('layout', DAY);
    return rows > 0 && now.loaded >= rows && now.lastDuration > 0 ? now : false;
  }, { timeoutMs: 15000 }).catch(async (error) => {
    const states = await app.execute('layout', `return [...document.querySelectorAll("audio")].slice(0, 2)
      .map((a) => ({ src: a.src, readyState: a.readyState, networkState: a.networkState, error: a.error && [a.error.code, a.error.message] }));`);
    throw new Error(`${error.message}; the first elements: ${JSON.stringify(states)}`);
  });
  console.log(`Recordings: ${rows} rows, ${day.loaded} loaded (loadeddata), ${day.lastDuration.toFixed(2)} s each`);
}

const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');

const stops = [];
const samples = [];
const stats = { visits: 0, accepts: 0, failures: {} };
try {
  console.log(`Machine: ${availableParallelism()} cores, load average ${load()} (1, 5, 15 min) at the start`);
  console.log(`Bare page, ${options.load === 'all' ? 'the whole load\'s data and visits' : 'visits only'}; ${MINUTES} minutes, the first ${WARMUP} a warm-up; a sample every ${SAMPLE_MS / 1000} s`);
  const display = await startDisplay({ logPath: join(ARTIFACTS, 'bare.display.log') });
  stops.push(() => display.stop());
  const userDirs = makeUserDirs('bare');
  stops.push(async () => userDirs.remove());
  const app = await App.start({ display, userDirs, name: 'bare', binary: options.program, args: [options.page], minWindows: 1 });
  stops.push(() => app.stop());
  const hostPid = app.hostPid;
  await waitFor(`the bare page on ${PENDING.path}`, async () => (await pathOf(app)) === PENDING.path, { timeoutMs: 15000 });
  const windows = new Map([[await webProcessOf(app, hostPid, 'layout'), 'layout']]);
  console.log(`Processes: the bare program ("host") ${hostPid}, web layout ${[...windows.keys()][0]}`);

  if (options.load === 'all') {
    const recordings = await serveRecordings(join(options.page, 'recording.wav'));
    stops.push(() => recordings.stop());
    await startDay(app, recordings.base);
  }

  const queue = new DriverQueue();
  const controller = new AbortController();
  const startMs = Date.now();
  const log = (line) => console.log(`  ${clock(Date.now() - startMs)}  ${line}`);
  const visits = visitPages({ app, queue, startMs, signal: controller.signal, stats, failed: failureLog(stats, log) });

  console.log(`\n${TREE_HEADER}  elements on the page shown (MB: each page once)`);
  const sampling = new AbortController();
  await every({ startMs, periodMs: SAMPLE_MS }, sampling.signal, async (k) => {
    const atMs = Date.now() - startMs;
    const tree = sampleTree(hostPid, treeLabels(hostPid, windows));
    const sample = { minute: atMs / 60000, tree };
    samples.push(sample);
    try {
      sample.page = await queue.run(() => app.execute('layout',
        'return { elements: document.getElementsByTagName("*").length, path: location.pathname };'));
    } catch (error) {
      log(`reading the page failed: ${error.message}`);
    }
    console.log(`${treeLine(atMs, tree)}  ${sample.page?.elements ?? '-'} on ${sample.page?.path ?? '-'}`);
    if (k >= (MINUTES * 60000) / SAMPLE_MS) sampling.abort();
  });
  controller.abort();
  await visits;
  if (options.load === 'all') stats.day = await app.execute('layout', DAY).catch(() => undefined);
} finally {
  while (stops.length > 0) await stops.pop()().catch((error) => console.error(`stopping: ${error.message}`));
}

writeFileSync(join(ARTIFACTS, 'workday_memory_bare.csv'), samplesCsv(samples));
writeFileSync(join(ARTIFACTS, 'workday_memory_bare.json'), JSON.stringify({ options, stats, samples }, null, 1));
console.log(`\nLoad average ${load()} at the end. Samples: ${join(ARTIFACTS, 'workday_memory_bare.csv')}`);
console.log(`Done: ${stats.visits} page visits, ${stats.accepts} events accepted; failures ${JSON.stringify(stats.failures)}`);
if (stats.day) console.log(`The day's data: ${stats.day.events} events and ${stats.day.complaints} complaints added, ${stats.day.loaded} recordings loaded`);
console.log(`\nAfter ${WARMUP} minutes of warm-up, ${samples.filter((s) => s.minute >= WARMUP).length} samples ("host" is the bare program):`);
for (const line of slopeTable(samples, WARMUP)) console.log(`  ${line}`);
