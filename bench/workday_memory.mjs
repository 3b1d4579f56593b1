// Memory over a working day: the program logged in, the main window open and the floating badge
// shown, under the load of a front desk (workday/load.mjs) for MINUTES, sampled every 30 s.
//
// Each sample: every process of the host's tree, named (host, network, and the web process of
// each window: login, small, layout), with its pages (each resident page of the tree counted
// once, split among the processes that map it; workday/tree.mjs) and its RSS; the program's
// memory as the tree's resident pages counted once; the host's descriptors and threads; the main
// page's element count and one bridge round trip timed in the page; the floating badge's count
// beside the service's pending count.
// At the end: per figure, its first and last value after the warm-up and the least-squares slope
// per minute over the samples after the warm-up and over the last five minutes. Then whether the
// badge shows the service's count: as the day left it, and after the pending events are handled
// and six new ones pushed (the count saturates at "99+" during the day).
// Samples go to <artifacts>/workday_memory.csv and .json.
//
// devservice runs here on its fixed ports: run this in a private network namespace
// (workday_memory.sh makes one). Reading physical page numbers needs root.
//
// usage: node bench/workday_memory.mjs [--minutes 30] [--warmup 10]
//          [--load all|steady|visits|pushes|no-complaints|no-events] [--quiet]
//   --quiet  switches the alert sounds off on the settings page before the load starts
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ARTIFACTS } from '../e2e/lib/app.mjs';
import { Stage } from '../e2e/lib/stage.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { DEMO, TITLES, click, waitForViewable } from '../e2e/lib/pages.mjs';
import { logIn, pathOf } from '../e2e/lib/layout.mjs';
import { sampleTree, treeLabels, webProcessOf } from './workday/tree.mjs';
import { DriverQueue, LOADS, PENDING, SIDEBAR, every, runLoad, visit } from './workday/load.mjs';
import { TREE_HEADER, runClock as clock, samplesCsv, series, slopePerMinute, slopeTable, treeLine } from './workday/figures.mjs';

const { values: options } = parseArgs({
  options: {
    minutes: { type: 'string', default: '30' },
    warmup: { type: 'string', default: '10' },
    load: { type: 'string', default: 'all' },
    quiet: { type: 'boolean', default: false },
  },
});
const MINUTES = Number(options.minutes);
const WARMUP = Number(options.warmup);
if (!(MINUTES >= 1) || !(WARMUP >= 0 && WARMUP < MINUTES) || !Object.hasOwn(LOADS, options.load)) {
  console.error(`usage: workday_memory.mjs [--minutes N >= 1] [--warmup M < N] [--load ${Object.keys(LOADS).join('|')}] [--quiet]`);
  process.exit(2);
}
const SAMPLE_MS = 30000;
const GOAL_MB_PER_MINUTE = 0.5;

const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');
/** What the badge shows for `count` pending events: nothing, the digits, or "99+". */
const badgeText = (count) => (count === 0 ? null : count > 99 ? '99+' : String(count));

const BADGE = `const count = document.querySelector('.tab[data-tab="kf"] .semi-badge-count');
  return count ? count.textContent : null;`;
const ROUND_TRIP = `const done = arguments[0];
  const start = performance.now();
  window.__KESTROVA__.invoke('app.version').then(() => done(performance.now() - start), () => done(-1));`;

/** What the pages show for a sample: the main page's elements, a round trip, the badge. */
async function readPages(app) {
  const { elements, path } = await app.execute('layout',
    'return { elements: document.getElementsByTagName("*").length, path: location.pathname };');
  await app.switchTo(app.handleOf('layout'));
  const roundTripMs = await app.session.executeAsync(ROUND_TRIP, [], 10000);
  const badge = await app.execute('small', BADGE);
  return { elements, path, roundTripMs, badge };
}

/** Opens the pending page afresh (it loads the pending list on opening) and waits for the badge to show `expected`. */
async function badgeAfterReload(app, expected) {
  await visit(app, SIDEBAR[1]);
  await visit(app, PENDING);
  let seen;
  try {
    await waitFor(`the badge to show ${JSON.stringify(expected)}`, async () => (seen = await app.execute('small', BADGE)) === expected,
      { timeoutMs: 15000 });
  } catch {
    // reported by the caller
  }
  return seen;
}

const VOICE_BOX = '//*[contains(concat(" ", @class, " "), " semi-checkbox ")][normalize-space(.)="开启声音提示"]';
const VOICE_ON = `return document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null)
  .singleNodeValue.classList.contains('semi-checkbox-checked');`;

/** Unticks "开启声音提示" on the settings page, then goes back to the pending page. */
async function switchSoundOff(app) {
  await visit(app, SIDEBAR.at(-1));
  if (await app.execute('layout', VOICE_ON, [VOICE_BOX])) await click(app, 'layout', VOICE_BOX);
  await waitFor('the alert sounds off', async () => !(await app.execute('layout', VOICE_ON, [VOICE_BOX])), { timeoutMs: 5000 });
  await visit(app, PENDING);
}

const stage = new Stage('workday');
const samples = [];
const stats = { pushes: 0, delivered: {}, complaints: 0, visits: 0, accepts: 0, dropped: null, failures: {} };
const checks = {};
let startMs;
try {
  console.log(`Machine: ${availableParallelism()} cores, load average ${load()} (1, 5, 15 min) at the start`);
  console.log(`Load: ${options.load}${options.quiet ? ', alert sounds off' : ''}; ${MINUTES} minutes, the first ${WARMUP} a warm-up; a sample every ${SAMPLE_MS / 1000} s`);
  const { service, display, app } = await stage.start();
  const hostPid = app.hostPid;
  const windows = new Map();
  for (const label of ['login', 'small']) windows.set(await webProcessOf(app, hostPid, label), label);

  await logIn(app, display, service);
  await waitFor('"layout" on /pendingProcessing', async () => (await pathOf(app)) === PENDING.path, { timeoutMs: 15000 });
  await waitFor('the floating badge shown', () => app.invoke('layout', 'window.isVisible', { label: 'small' }), { timeoutMs: 10000 });
  await waitForViewable(display.env, TITLES.small);
  windows.set(await webProcessOf(app, hostPid, 'layout'), 'layout');
  console.log(`Processes: host ${hostPid}, ${[...windows].map(([pid, label]) => `web ${label} ${pid}`).join(', ')}`);
  const own = await service.ownLogin(DEMO.account);
  if (options.quiet) await switchSoundOff(app);

  const queue = new DriverQueue();
  const controller = new AbortController();
  startMs = Date.now();
  const log = (line) => console.log(`  ${clock(Date.now() - startMs)}  ${line}`);
  const dropAtMs = startMs + Math.max(0.5, WARMUP / 2) * 60000;
  const loadDone = runLoad({ app, service, queue, load: options.load, startMs, dropAtMs, signal: controller.signal, stats, log });

  console.log(`\n${TREE_HEADER}  badge/service  elements on the page shown (MB: each page once)`);
  const sampling = new AbortController();
  await every({ startMs, periodMs: SAMPLE_MS }, sampling.signal, async (k) => {
    const atMs = Date.now() - startMs;
    const tree = sampleTree(hostPid, treeLabels(hostPid, windows));
    const sample = { minute: atMs / 60000, tree };
    samples.push(sample);
    try {
      sample.page = await queue.run(() => readPages(app));
      sample.badge = sample.page.badge;
      sample.servicePending = (await service.pendingEvents(own)).length;
    } catch (error) {
      log(`reading the pages failed: ${error.message}`);
    }
    console.log(`${treeLine(atMs, tree)}  ${String(sample.badge ?? '(none)').padStart(5)}/${sample.servicePending ?? '-'}`
      + `  ${sample.page?.elements ?? '-'} on ${sample.page?.path ?? '-'}`);
    if (k >= (MINUTES * 60000) / SAMPLE_MS) sampling.abort();
  });
  controller.abort();
  await loadDone;

  // Does a pushed event still reach the badge? First as the day left it, then from 0 with six pushes.
  const pending = (await service.pendingEvents(own)).length;
  checks.dayEnd = { servicePending: pending, expected: badgeText(pending), seen: await queue.run(() => badgeAfterReload(app, badgeText(pending))) };
  await service.handleAllPendingEvents(DEMO.account);
  checks.cleared = { expected: null, seen: await queue.run(() => badgeAfterReload(app, null)) };
  const pushed = [];
  for (let type = 0; type < 6; type++) pushed.push(await service.pushEvent({ event_type: type, room_code: '0801' }));
  let seen;
  await waitFor('the badge to show 6', async () => (seen = await app.execute('small', BADGE)) === '6', { timeoutMs: 15000 })
    .catch(() => undefined);
  checks.sixPushed = { servicePending: (await service.pendingEvents(own)).length, expected: '6', seen,
    delivered: pushed.map((p) => p.delivered) };
} finally {
  await stage.stop();
}

// --- figures -------------------------------------------------------------------------------

writeFileSync(join(ARTIFACTS, 'workday_memory.csv'), samplesCsv(samples));
writeFileSync(join(ARTIFACTS, 'workday_memory.json'), JSON.stringify({ options, stats, checks, samples }, null, 1));
const end = samples.at(-1).minute;
console.log(`\nLoad average ${load()} at the end. Samples: ${join(ARTIFACTS, 'workday_memory.csv')}`);
console.log(`Done: ${stats.pushes} room events pushed (reached ${Object.entries(stats.delivered).map(([n, times]) => `${n} connections ${times}x`).join(', ') || '-'}), `
  + `${stats.complaints} complaints, ${stats.visits} page visits, ${stats.accepts} events accepted`
  + `${stats.colleague === undefined ? '' : ` (${stats.colleague} more at another desk)`}; `
  + `channels dropped ${stats.dropped ? `at ${clock(stats.dropped.atMs)} (${stats.dropped.connections} connections)` : 'never'}; `
  + `failures ${JSON.stringify(stats.failures)}`);
console.log(`\nAfter ${WARMUP} minutes of warm-up, ${samples.filter((s) => s.minute >= WARMUP).length} samples:`);
for (const line of slopeTable(samples, WARMUP)) console.log(`  ${line}`);

const pages = new Map();
for (const { page } of samples.filter((s) => s.page)) {
  if (!pages.has(page.path)) pages.set(page.path, []);
  pages.get(page.path).push(page.elements);
}
console.log(`\nMain page elements, first and last seen on each page: ${[...pages].map(([path, counts]) =>
  `${path} ${counts[0]} to ${counts.at(-1)} (${counts.length} samples, least ${Math.min(...counts)}, most ${Math.max(...counts)})`).join('; ')}`);
const verdict = (c) => (c.seen === c.expected ? 'matches' : 'DOES NOT MATCH');
console.log(`Badge at the day's end: ${JSON.stringify(checks.dayEnd.seen)} for ${checks.dayEnd.servicePending} pending at the service `
  + `(shows ${JSON.stringify(checks.dayEnd.expected)}): ${verdict(checks.dayEnd)}`);
console.log(`Badge after the service's pending events were handled: ${JSON.stringify(checks.cleared.seen)}: ${verdict(checks.cleared)}; `
  + `after six pushes: ${JSON.stringify(checks.sixPushed.seen)} for ${checks.sixPushed.servicePending} pending: ${verdict(checks.sixPushed)}`);

const program = series(samples.filter((s) => s.minute >= WARMUP)).get('program, each page once').points;
const slope = slopePerMinute(program);
console.log(`\nGoal: the program grows by less than ${GOAL_MB_PER_MINUTE} MB a minute after the warm-up: `
  + `${slope >= 0 ? '+' : ''}${slope.toFixed(2)} MB a minute over ${WARMUP}-${end.toFixed(1)} min, `
  + `${slope < GOAL_MB_PER_MINUTE ? 'met' : 'not met'}${MINUTES === 30 && WARMUP === 10 ? '' : ' (the goal is set for a 30-minute run after 10 of warm-up)'}`);
