// Start-up time and memory of the program against the floor: a bare GTK/WebKitGTK program that
// opens the same two start windows with small static pages (bench/startup/floor.cpp).
//
// The two run in turn (program, floor, program, floor, ...), each with fresh XDG folders, after
// one uncounted warm-up run of each. Both are started by WebKitWebDriver through a launcher that
// notes the wall-clock time and then execs them (the start point).
// End point, the same for both: the first window's page holds what a person waits for (the
// program: the login form with its submit button; the floor: its title) and has run an animation
// frame since. The floor's page marks it after its load event; the login document, which carries
// the form and names no stylesheet or script, at its first frame. Each page marks that moment
// itself (User Timing), so the benchmark reads it afterwards and its own polling never enters the
// figure.
// Memory: a few seconds after the end point, over the host and every process below it, each
// resident page counted once (lib/tree_memory.mjs). Summed PSS is printed beside it.
// The program's service answers: devservice runs here on its fixed ports, so run this in a
// private network namespace with loopback up and a default route over it (startup_memory.sh
// makes one).
//
// On screen: the page's mark says when the web process drew the form; the screen may show it later
// (the web view composites through GL, a software one under Xvfb). A watcher reads the first
// window's rectangle of the screen all along (startup/screen_watch.cpp), and the first moment it
// shows what it still shows at the end of the run, to a small tolerance, is the on-screen figure.
//
// usage: node bench/startup_memory.mjs --program BIN --floor BIN --stamp BIN --watch BIN [--pairs N] [--settle S]
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { spawn } from 'node:child_process';
import { SCREEN, startDisplay } from '../e2e/lib/display.mjs';
import { ARTIFACTS, makeUserDirs } from '../e2e/lib/app.mjs';
import { DevService } from '../e2e/lib/devservice.mjs';
import { startDriver, Session } from '../e2e/lib/webdriver.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { descendants, findHost, groupMembers } from '../e2e/lib/proc.mjs';
import { treeMemory } from './lib/tree_memory.mjs';

const { values: options } = parseArgs({
  options: {
    program: { type: 'string' },
    floor: { type: 'string' },
    stamp: { type: 'string' },
    watch: { type: 'string' },
    pairs: { type: 'string', default: '12' },
    settle: { type: 'string', default: '3' },
  },
});
if (!options.program || !options.floor || !options.stamp || !options.watch) {
  console.error('usage: startup_memory.mjs --program BIN --floor BIN --stamp BIN --watch BIN [--pairs N] [--settle SECONDS]');
  process.exit(2);
}
const PAIRS = Math.max(1, Number(options.pairs));
const SETTLE_MS = Number(options.settle) * 1000;

const KINDS = {
  program: { binary: options.program, mark: 'login-form-drawn', selector: '.login_submit', path: '/login' },
  floor: { binary: options.floor, mark: 'floor-drawn', selector: '#title', path: '/main' },
};

// Waits in the page (no polling from here) for the page's own mark and the element.
const DRAWN = `
  const [mark, selector, done] = arguments;
  const report = () => {
    const entry = performance.getEntriesByName(mark, 'mark')[0];
    if (!entry || !document.querySelector(selector)) return false;
    const nav = performance.getEntriesByType('navigation')[0];
    done({ origin: performance.timeOrigin, drawn: entry.startTime, loadEnd: nav ? nav.loadEventEnd : 0,
           path: location.pathname });
    return true;
  };
  if (!report()) {
    const observer = new PerformanceObserver(() => { if (report()) observer.disconnect(); });
    observer.observe({ entryTypes: ['mark'] });
  }`;

// Both first windows are 430x660 and centred; the watcher looks inside their edges.
const FIRST_WINDOW = { width: 430, height: 660 };
const WATCHED = [Math.floor((SCREEN.width - FIRST_WINDOW.width) / 2) + 5,
  Math.floor((SCREEN.height - FIRST_WINDOW.height) / 2) + 5, FIRST_WINDOW.width - 10, FIRST_WINDOW.height - 10];
const SAME_PICTURE = 0.003;

/** Starts watching the first window's rectangle; `stop()` resolves with [[ms, mean], ...]. */
function watchScreen(env) {
  const child = spawn(options.watch, ['120', ...WATCHED.map(String)], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  let text = '';
  child.stdout.on('data', (chunk) => { text += chunk; });
  const ended = new Promise((resolve) => child.on('close', resolve));
  return {
    async stop() {
      child.kill();
      await ended;
      return text.trim().split('\n').filter(Boolean).map((line) => line.split(' ').map(Number));
    },
  };
}

/** When the screen first showed the picture it still shows at the end, or NaN. */
function firstFinalPicture(samples) {
  if (samples.length === 0) return NaN;
  const final = samples.at(-1)[1];
  return samples.find(([, mean]) => Math.abs(mean - final) <= SAME_PICTURE)[0];
}

const NULL_AUDIO = 'pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE';

async function oneRun(display, kind, index) {
  const { binary, mark, selector, path } = KINDS[kind];
  const name = `bench-${kind}-${index}`;
  const userDirs = makeUserDirs(name);
  const stampFile = join(userDirs.root, 'exec-stamp');
  const env = { ...display.env, ...userDirs.env, GST_PLUGIN_FEATURE_RANK: NULL_AUDIO, NO_AT_BRIDGE: '1',
    KESTROVA_BENCH_STAMP: stampFile };
  const driver = await startDriver({ env, logPath: join(ARTIFACTS, `${name}.driver.log`) });
  const screen = watchScreen(display.env);
  let session;
  try {
    session = await Session.create(driver.url, { binary: options.stamp, args: [binary] });
    const seen = await session.executeAsync(DRAWN, [mark, selector], 60000);
    if (seen.path !== path) throw new Error(`${kind}: the first window shows ${seen.path}, not ${path}`);
    const startedMs = Number(readFileSync(stampFile, 'utf8')) / 1000;
    const hostPid = findHost(driver.driver.pid, binary);
    if (!hostPid) throw new Error(`${kind}: its process was not found below WebKitWebDriver`);
    const drawnAt = seen.origin + seen.drawn;
    // The settle time counts from the end point, not from when this learnt of it.
    await sleep(Math.max(0, drawnAt + SETTLE_MS - Date.now()));
    const onScreenAt = firstFinalPicture(await screen.stop());
    return {
      startupMs: drawnAt - startedMs,
      onScreenMs: onScreenAt - startedMs,
      navigationMs: seen.origin - startedMs,
      loadEndMs: seen.origin + seen.loadEnd - startedMs,
      memory: treeMemory(descendants(hostPid)),
    };
  } finally {
    await screen.stop();
    if (session) await session.delete().catch(() => undefined);
    const driverPid = driver.driver.pid;
    // WebKit's network process writes web storage out before it ends: let the tree end by itself.
    await waitFor('the run\'s processes to end', () => groupMembers(driverPid).every((pid) => pid === driverPid),
      { timeoutMs: 10000, intervalMs: 50 }).catch(() => undefined);
    await driver.stop();
    userDirs.remove();
  }
}

// --- figures -------------------------------------------------------------------------------

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${Math.round(value)} ms`;
const mb = (kb) => `${(kb / 1024).toFixed(1)} MB`;
const ratio = (value) => `${value.toFixed(2)}x`;
const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');

function ratioLine(what, pairs, key) {
  const ratios = pairs.map(([p, f]) => key(p) / key(f));
  return `${what}: ${ratio(median(ratios))} the floor (median of ${ratios.length} per-pair ratios; `
    + `min ${ratio(Math.min(...ratios))}, max ${ratio(Math.max(...ratios))})`;
}

function breakdown(title, memory) {
  console.log(`\n${title}`);
  console.log('  process                       pid   counted once      PSS        RSS');
  for (const p of memory.processes) {
    console.log(`  ${p.name.padEnd(24)} ${String(p.pid).padStart(8)} ${mb(p.shareKb).padStart(14)} `
      + `${mb(p.pssKb).padStart(10)} ${mb(p.rssKb).padStart(10)}`);
  }
  console.log(`  ${'total'.padEnd(24)} ${''.padStart(8)} ${mb(memory.uniqueKb).padStart(14)} `
    + `${mb(memory.pssKb).padStart(10)} ${mb(memory.rssKb).padStart(10)}`);
}

// --- the runs --------------------------------------------------------------------------------

const loadAtStart = load();
const display = await startDisplay({ logPath: join(ARTIFACTS, 'bench-display.log') });
const service = await DevService.start({ name: 'bench-devservice' });
const pairs = [];
try {
  console.log(`Machine: ${availableParallelism()} cores, load average ${loadAtStart} (1, 5, 15 min) at the start`);
  for (const kind of ['program', 'floor']) await oneRun(display, kind, 'warm-up');
  console.log('\npair   program    floor   ratio    on screen: program  floor  ratio');
  for (let i = 0; i < PAIRS; i++) {
    const program = await oneRun(display, 'program', i);
    const floor = await oneRun(display, 'floor', i);
    pairs.push([program, floor]);
    console.log(`${String(i + 1).padStart(4)} ${ms(program.startupMs).padStart(9)} ${ms(floor.startupMs).padStart(8)} `
      + `${ratio(program.startupMs / floor.startupMs).padStart(7)}    ${ms(program.onScreenMs).padStart(16)} `
      + `${ms(floor.onScreenMs).padStart(7)} ${ratio(program.onScreenMs / floor.onScreenMs).padStart(6)}    load ${load()}`);
  }
} finally {
  await service.stop();
  await display.stop();
}

const programs = pairs.map(([p]) => p);
const floors = pairs.map(([, f]) => f);
console.log(`\nMedians, program / floor, from exec:`);
for (const [what, key] of [['page navigation starts', 'navigationMs'], ['load event ends', 'loadEndMs'],
  ['first window drawn', 'startupMs'], ['first window on screen', 'onScreenMs']]) {
  console.log(`  ${what.padEnd(24)} ${ms(median(programs.map((r) => r[key]))).padStart(9)} `
    + `${ms(median(floors.map((r) => r[key]))).padStart(9)}`);
}
console.log(`  memory, each page once  ${mb(median(programs.map((r) => r.memory.uniqueKb))).padStart(9)} `
  + `${mb(median(floors.map((r) => r.memory.uniqueKb))).padStart(9)}`);
console.log(`  memory, summed PSS      ${mb(median(programs.map((r) => r.memory.pssKb))).padStart(9)} `
  + `${mb(median(floors.map((r) => r.memory.pssKb))).padStart(9)}`);
breakdown(`Program, last pair (${SETTLE_MS / 1000} s after its end point):`, programs.at(-1).memory);
breakdown(`Floor, last pair (${SETTLE_MS / 1000} s after its end point):`, floors.at(-1).memory);
console.log(`\nLoad average ${load()} at the end.`);
console.log(ratioLine('Start-up', pairs, (r) => r.startupMs));
console.log(ratioLine('Start-up on screen', pairs, (r) => r.onScreenMs));
console.log(ratioLine('Memory', pairs, (r) => r.memory.uniqueKb));
writeFileSync(join(ARTIFACTS, 'startup_memory.json'), JSON.stringify({ pairs }, null, 1));
