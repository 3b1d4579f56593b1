// The bare side of the working-day memory benchmark: the same page visits as `--visits-only`
// (workday/load.mjs: every sidebar page every 30 s, a few accepts on the pending page once a
// minute, each visit done once the route's fallback is gone) against the bare program
// (workday/bare_window), which shows the bare page (workday/bare): the main window's frame and
// pages built from the same kit components, with static data, no network, no bridge and none of
// the product's stores. What grows here under the visits is the web view's own, not the product's.
//
// Each sample (every 30 s): the program's tree with its pages (each resident page of the tree
// counted once; workday/tree.mjs), each process's share and RSS, the program's descriptors and
// threads, the page's element count. At the end: the same slope table as the product's run.
// Samples go to <artifacts>/workday_memory_bare.csv and .json. Reading physical page numbers needs root.
//
// usage: node bench/workday_memory_bare.mjs --program BIN --page DIR [--minutes 30] [--warmup 10]
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, ARTIFACTS, makeUserDirs } from '../e2e/lib/app.mjs';
import { startDisplay } from '../e2e/lib/display.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { pathOf } from '../e2e/lib/layout.mjs';
import { sampleTree, treeLabels, webProcessOf } from './workday/tree.mjs';
import { DriverQueue, PENDING, every, failureLog, visitPages } from './workday/load.mjs';
import { TREE_HEADER, runClock as clock, samplesCsv, slopeTable, treeLine } from './workday/figures.mjs';

const { values: options } = parseArgs({
  options: {
    program: { type: 'string' },
    page: { type: 'string' },
    minutes: { type: 'string', default: '30' },
    warmup: { type: 'string', default: '10' },
  },
});
const MINUTES = Number(options.minutes);
const WARMUP = Number(options.warmup);
if (!options.program || !options.page || !(MINUTES >= 1) || !(WARMUP >= 0 && WARMUP < MINUTES)) {
  console.error('usage: workday_memory_bare.mjs --program BIN --page DIR [--minutes N >= 1] [--warmup M < N]');
  process.exit(2);
}
const SAMPLE_MS = 30000;

const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');

const stops = [];
const samples = [];
const stats = { visits: 0, accepts: 0, failures: {} };
try {
  console.log(`Machine: ${availableParallelism()} cores, load average ${load()} (1, 5, 15 min) at the start`);
  console.log(`Bare page, visits only; ${MINUTES} minutes, the first ${WARMUP} a warm-up; a sample every ${SAMPLE_MS / 1000} s`);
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
} finally {
  while (stops.length > 0) await stops.pop()().catch((error) => console.error(`stopping: ${error.message}`));
}

writeFileSync(join(ARTIFACTS, 'workday_memory_bare.csv'), samplesCsv(samples));
writeFileSync(join(ARTIFACTS, 'workday_memory_bare.json'), JSON.stringify({ options, stats, samples }, null, 1));
console.log(`\nLoad average ${load()} at the end. Samples: ${join(ARTIFACTS, 'workday_memory_bare.csv')}`);
console.log(`Done: ${stats.visits} page visits, ${stats.accepts} events accepted; failures ${JSON.stringify(stats.failures)}`);
console.log(`\nAfter ${WARMUP} minutes of warm-up, ${samples.filter((s) => s.minute >= WARMUP).length} samples ("host" is the bare program):`);
for (const line of slopeTable(samples, WARMUP)) console.log(`  ${line}`);
