// Start-up time and resident memory of the host with its two start windows, under Xvfb.
//
// Start-up: the WebDriver twin is started by WebKitWebDriver with a fresh data folder; the time
// runs from the host process's start (its start time in /proc, in clock ticks) to the end of the
// login page's load event (the page's own navigation timing, which WebKit reports as
// load-finished right after). Both are read as wall-clock times, so no polling delay enters.
// Memory: RSS and PSS (/proc/<pid>/smaps_rollup) of the host and every process below it (web,
// network and sandbox processes), once both start pages have loaded; for the product executable,
// a settle time after its login window is mapped, since it offers no way to ask its pages.
//
// usage: node bench/startup_memory.mjs --twin BIN [--product BIN] [--runs N] [--settle SECONDS]
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDisplay } from '../e2e/lib/display.mjs';
import { App, makeUserDirs } from '../e2e/lib/app.mjs';
import { startGroup, stopGroup, waitFor } from '../e2e/lib/processes.mjs';
import { windowsByTitle } from '../e2e/lib/x11.mjs';
import { findHost, memoryOfTree, processStartEpochMs } from '../e2e/lib/proc.mjs';

const { values: options } = parseArgs({
  options: {
    twin: { type: 'string' },
    product: { type: 'string' },
    runs: { type: 'string', default: '5' },
    settle: { type: 'string', default: '3' },
  },
});
if (!options.twin) {
  console.error('usage: startup_memory.mjs --twin BIN [--product BIN] [--runs N] [--settle SECONDS]');
  process.exit(2);
}
const RUNS = Math.max(1, Number(options.runs));
const SETTLE_MS = Number(options.settle) * 1000;
const LOGIN_TITLE = 'Kestrova助手-登录';

// --- runs ----------------------------------------------------------------------------------

const NAVIGATION = `
  const n = performance.getEntriesByType('navigation')[0];
  return { origin: performance.timeOrigin, responseEnd: n.responseEnd,
           domContentLoaded: n.domContentLoadedEventEnd, loadEnd: n.loadEventEnd };`;

async function twinRun(display, index) {
  const userDirs = makeUserDirs(`bench-${index}`);
  const app = await App.start({ display, userDirs, name: `bench-${index}`, binary: options.twin });
  try {
    const hostPid = findHost(app.driver.driver.pid, options.twin);
    if (!hostPid) throw new Error('host process not found below WebKitWebDriver');
    const started = processStartEpochMs(hostPid);
    const nav = await waitFor('the login page to finish its load event', async () => {
      const value = await app.execute('login', NAVIGATION);
      return value.loadEnd > 0 ? value : false;
    });
    await app.execute('small', 'return document.readyState');
    return {
      navigationStartMs: nav.origin - started,
      domContentLoadedMs: nav.origin + nav.domContentLoaded - started,
      loadFinishedMs: nav.origin + nav.loadEnd - started,
      memory: memoryOfTree(hostPid),
    };
  } finally {
    await app.stop();
    userDirs.remove();
  }
}

async function productRun(display) {
  const userDirs = makeUserDirs('bench-product');
  const env = { ...display.env, ...userDirs.env, NO_AT_BRIDGE: '1',
    GST_PLUGIN_FEATURE_RANK: 'pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE' };
  const started = Date.now();
  const host = startGroup(options.product, [], { env });
  try {
    await waitFor('the product\'s login window to be mapped', async () => {
      if (host.exitCode !== null) throw new Error(`the product ended with status ${host.exitCode}`);
      return (await windowsByTitle(display.env, LOGIN_TITLE)).some((w) => w.viewable);
    }, { intervalMs: 20 });
    const mappedMs = Date.now() - started;
    await sleep(SETTLE_MS);
    return { mappedMs, memory: memoryOfTree(host.pid) };
  } finally {
    await stopGroup(host);
    userDirs.remove();
  }
}

// --- report --------------------------------------------------------------------------------

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${Math.round(value)} ms`;
const mb = (kb) => `${(kb / 1024).toFixed(1)} MB`;

function memoryTable(title, rows) {
  console.log(`\n${title}`);
  console.log('  process                       pid        RSS        PSS');
  const byName = new Map();
  for (const row of rows) {
    console.log(`  ${row.name.padEnd(24)} ${String(row.pid).padStart(8)} ${mb(row.rssKb).padStart(10)} ${mb(row.pssKb).padStart(10)}`);
    const sum = byName.get(row.name) ?? { rssKb: 0, pssKb: 0 };
    sum.rssKb += row.rssKb;
    sum.pssKb += row.pssKb;
    byName.set(row.name, sum);
  }
  const total = rows.reduce((acc, row) => ({ rssKb: acc.rssKb + row.rssKb, pssKb: acc.pssKb + row.pssKb }),
    { rssKb: 0, pssKb: 0 });
  console.log(`  ${'total'.padEnd(24)} ${''.padStart(8)} ${mb(total.rssKb).padStart(10)} ${mb(total.pssKb).padStart(10)}`);
  console.log('  (RSS counts shared pages in every process; PSS splits them, so the PSS total is the footprint)');
}

const display = await startDisplay();
console.log(`Machine: ${availableParallelism()} cores, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')} `
  + '(a busy machine stretches start-up times)');
try {
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await twinRun(display, i));
  console.log(`\nStart-up of the WebDriver twin, fresh data folder, ${RUNS} run(s), from process start:`);
  console.log('  step                                  min     median        max');
  for (const [label, key] of [['page navigation starts', 'navigationStartMs'],
    ['DOMContentLoaded ends', 'domContentLoadedMs'], ['login page load-finished', 'loadFinishedMs']]) {
    const values = runs.map((run) => run[key]);
    console.log(`  ${label.padEnd(32)} ${ms(Math.min(...values)).padStart(9)} ${ms(median(values)).padStart(10)} ${ms(Math.max(...values)).padStart(10)}`);
  }
  console.log('  (process start is read to one clock tick, 10 ms)');
  memoryTable('Memory of the WebDriver twin with its two start windows loaded (last run):', runs.at(-1).memory);

  if (options.product) {
    const product = await productRun(display);
    console.log(`\nProduct executable: login window mapped ${ms(product.mappedMs)} after spawn (polled every 20 ms)`);
    memoryTable(`Memory of the product executable, ${SETTLE_MS / 1000} s after its login window was mapped:`, product.memory);
  }
} finally {
  await display.stop();
}
