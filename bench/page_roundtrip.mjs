// Page-to-host round-trips and push latency of the real host under Xvfb, against devservice.
//
// Round-trip: one WebDriver execute-async in the "login" window runs a bounded loop of sequential
// window.__KESTROVA__.invoke calls and times each with performance.now(): "app.version" (the
// bridge's own floor: post, host dispatch, reply) and "http.request" GET of devservice's
// /reception/latestVersion (page -> host -> HTTPS to devservice -> host -> page). The first calls
// are warm-up and are shown apart, not counted. For comparison, Node makes the same GET with a new
// TLS connection each time (the host's transfers do not reuse connections).
//
// Push: the page opens its own channel through the bridge (websocket.connect to devservice's
// channel port, bound to the demo store with a reception_login frame) and a receiver registered
// with onDeliver("websocket") notes Date.now() for every Text frame of that connection. Node then
// calls devservice's admin push-event a bounded number of times at a fixed spacing, noting
// Date.now() just before each call; latency = page arrival - that time (one machine, one clock).
// devservice answers with no time finer than a second, so as a reference a plain WebSocket client
// in this Node process, bound to the same store, receives the same frames: its arrival - push time
// is the service's (and the admin call's) share; page arrival - reference arrival is the host's.
//
// usage: node bench/page_roundtrip.mjs --twin BIN [--calls N] [--pushes N] [--spacing MS] [--port-wait SECONDS]
import { parseArgs } from 'node:util';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import { request as httpsRequest } from 'node:https';
import { availableParallelism, loadavg } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';
import { startDisplay } from '../e2e/lib/display.mjs';
import { App, ARTIFACTS, makeUserDirs } from '../e2e/lib/app.mjs';
import { DevService, DEVSERVICE } from '../e2e/lib/devservice.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { DEMO_STORE_ID } from '../devservice/src/state.mjs';

const WebSocket = createRequire(new URL('../devservice/package.json', import.meta.url))('ws');

const { values: options } = parseArgs({
  options: {
    twin: { type: 'string' },
    calls: { type: 'string', default: '200' },
    pushes: { type: 'string', default: '100' },
    spacing: { type: 'string', default: '20' },
    'port-wait': { type: 'string', default: '600' },
  },
});
if (!options.twin) {
  console.error('usage: page_roundtrip.mjs --twin BIN [--calls N] [--pushes N] [--spacing MS] [--port-wait SECONDS]');
  process.exit(2);
}
const bounded = (text, low, high) => Math.min(high, Math.max(low, Math.floor(Number(text)) || low));
const CALLS = bounded(options.calls, 1, 5000);
const PUSHES = bounded(options.pushes, 1, 2000);
const SPACING_MS = bounded(options.spacing, 1, 1000);
const PORT_WAIT_MS = bounded(options['port-wait'], 0, 3600) * 1000;
const WARMUP = 5;
const LOOP_BUDGET_MS = 60000; // each page loop stops after this long, whatever its count
const HTTP_URL = `https://${DEVSERVICE.host}:${DEVSERVICE.httpPort}/reception/latestVersion?arch=x&os=y`;
const WS_URL = `ws://${DEVSERVICE.host}:${DEVSERVICE.wsPort}`;
const BIND = JSON.stringify({ type: 'reception_login', data: { store_id: DEMO_STORE_ID } });
const MAX_FRAMES = PUSHES + 1000; // what the page keeps, at most

// --- devservice on its fixed ports, once nobody else holds them ----------------------------

function portIsFree(port) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once('error', () => resolve(false));
    server.listen(port, DEVSERVICE.host, () => server.close(() => resolve(true)));
  });
}

async function startServiceWhenFree() {
  const deadline = Date.now() + PORT_WAIT_MS;
  let told = false;
  for (;;) {
    const free = (await portIsFree(DEVSERVICE.httpPort)) && (await portIsFree(DEVSERVICE.wsPort));
    if (free) {
      try {
        return await DevService.start({ name: 'page-roundtrip.devservice', pingInterval: 0 });
      } catch (error) {
        // Someone may have taken a port between the look and the start.
        if (!/is taken/.test(error.message)) throw error;
      }
    }
    if (Date.now() > deadline) {
      throw new Error(`ports ${DEVSERVICE.httpPort}/${DEVSERVICE.wsPort} still taken after ${PORT_WAIT_MS / 1000} s`);
    }
    if (!told) {
      console.log(`ports ${DEVSERVICE.httpPort}/${DEVSERVICE.wsPort} are taken (another devservice or e2e run?); `
        + `waiting up to ${PORT_WAIT_MS / 1000} s for them to be free`);
      told = true;
    }
    await sleep(5000);
  }
}

// --- round-trips from the page -------------------------------------------------------------

// Arguments: op, args, warm-up count, measured count, time budget (ms), whether the answer must be
// {status: 200}; the loop stops at the count or the budget, whichever comes first.
const TIMED_LOOP = `
  const [op, args, warmup, count, budgetMs, wantStatus200, done] = arguments;
  const api = window.__KESTROVA__;
  const warm = [];
  const times = [];
  let failures = 0;
  let firstFailure = null;
  const deadline = performance.now() + budgetMs;
  (async () => {
    for (let i = 0; i < warmup + count && performance.now() < deadline; i++) {
      const start = performance.now();
      let failed = null;
      try {
        const value = await api.invoke(op, args);
        if (wantStatus200 && !(value && value.status === 200)) failed = 'status ' + (value && value.status);
      } catch (error) {
        failed = String(error && error.message);
      }
      const elapsed = performance.now() - start;
      if (failed !== null) {
        failures++;
        if (firstFailure === null) firstFailure = failed;
      } else if (i < warmup) {
        warm.push(elapsed);
      } else {
        times.push(elapsed);
      }
    }
    // The page clock's step: the smallest non-zero difference between successive readings.
    let step = Infinity;
    for (let i = 0, last = performance.now(); i < 100000 && step === Infinity; i++) {
      const now = performance.now();
      if (now > last) step = now - last;
      last = now;
    }
    done({ warm, times, failures, firstFailure, clockStepMs: step });
  })().catch((error) => done({ warm, times, failures, firstFailure: 'loop failed: ' + error, clockStepMs: null }));`;

async function timedLoop(app, op, args, wantStatus200) {
  const answer = await app.session.executeAsync(TIMED_LOOP, [op, args, WARMUP, CALLS, LOOP_BUDGET_MS, wantStatus200],
    LOOP_BUDGET_MS + 30000);
  return answer;
}

// The same GET from this Node process, each on a new TLS connection (as the host makes them):
// what devservice and a handshake cost without the host and the page.
function referenceGet(ca) {
  return new Promise((resolve, reject) => {
    const req = httpsRequest(HTTP_URL, { ca, agent: false, timeout: 5000 }, (res) => {
      res.resume();
      res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`status ${res.statusCode}`))));
    });
    req.on('timeout', () => req.destroy(new Error('no answer in 5 s')));
    req.on('error', reject);
    req.end();
  });
}

async function referenceLoop(ca) {
  const times = [];
  let failures = 0;
  const deadline = performance.now() + LOOP_BUDGET_MS;
  for (let i = 0; i < WARMUP + CALLS && performance.now() < deadline; i++) {
    const start = performance.now();
    try {
      await referenceGet(ca);
      if (i >= WARMUP) times.push(performance.now() - start);
    } catch {
      failures++;
    }
  }
  return { times, failures };
}

// --- push to the page ----------------------------------------------------------------------

const OPEN_CHANNEL = `
  const [url, bind, maxFrames, done] = arguments;
  const api = window.__KESTROVA__;
  const bench = { id: null, frames: [], dropped: 0 };
  window.__kestrovaBench = bench;
  // Registered before the connect call: a frame may arrive before the connect answer.
  bench.stopReceiving = api.onDeliver('websocket', (data) => {
    const t = Date.now();
    if (!data || !data.message || data.message.type !== 'Text') return;
    if (bench.frames.length < maxFrames) bench.frames.push({ id: data.id, t, text: data.message.data });
    else bench.dropped++;
  });
  api.invoke('websocket.connect', { url })
    .then((id) => { bench.id = id; return api.invoke('websocket.send', { id, message: { type: 'Text', data: bind } }).then(() => id); })
    .then((id) => done({ outcome: 'resolved', id }), (error) => done({ outcome: 'rejected', message: String(error && error.message) }));`;

const COUNT_FRAMES = `
  const bench = window.__kestrovaBench;
  return bench.frames.filter((f) => f.id === bench.id && f.text.indexOf('"new_room_events"') >= 0).length;`;

const TAKE_FRAMES = `
  const bench = window.__kestrovaBench;
  bench.stopReceiving();
  return { id: bench.id, dropped: bench.dropped, frames: bench.frames.filter((f) => f.id === bench.id) };`;

/** Room-event id -> arrival time, from a list of {t, text} frames. */
function arrivalsByEvent(frames) {
  const arrivals = new Map();
  for (const { t, text } of frames) {
    let frame;
    try {
      frame = JSON.parse(text);
    } catch {
      continue;
    }
    const id = frame?.type === 'new_room_events' ? frame.data?.data?.id : undefined;
    if (id !== undefined && !arrivals.has(id)) arrivals.set(id, t);
  }
  return arrivals;
}

async function boundToStore(service) {
  return (await service.wsConnections()).filter((c) => String(c.store_id) === String(DEMO_STORE_ID)).length;
}

async function openReference() {
  const frames = [];
  const socket = new WebSocket(WS_URL);
  socket.on('message', (data, isBinary) => {
    const t = Date.now();
    if (!isBinary && frames.length < MAX_FRAMES) frames.push({ t, text: data.toString() });
  });
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  socket.on('error', () => {});
  socket.send(BIND);
  return { frames, close: () => socket.terminate() };
}

async function pushLatency(app, service) {
  const already = await boundToStore(service);
  await app.switchTo(app.handleOf('login'));
  const opened = await app.session.executeAsync(OPEN_CHANNEL, [WS_URL, BIND, MAX_FRAMES], 15000);
  if (opened?.outcome !== 'resolved') throw new Error(`the page could not open its channel: ${opened?.message}`);
  await waitFor('the page\'s channel to be bound to the demo store', async () => (await boundToStore(service)) > already,
    { timeoutMs: 10000, intervalMs: 20 });
  const reference = await openReference();
  try {
    await waitFor('the reference client to be bound', async () => (await boundToStore(service)) > already + 1,
      { timeoutMs: 10000, intervalMs: 20 });

    const pushes = [];
    const firstSlot = Date.now() + 50;
    const deadline = firstSlot + PUSHES * SPACING_MS + 60000;
    for (let i = 0; i < PUSHES && Date.now() < deadline; i++) {
      const wait = firstSlot + i * SPACING_MS - Date.now();
      if (wait > 0) await sleep(wait);
      const sent = Date.now();
      const answer = await service.pushEvent({});
      pushes.push({ sent, answered: Date.now(), id: answer.event.id, delivered: answer.delivered });
    }
    await waitFor('the page to receive every pushed event', async () =>
      (await app.execute('login', COUNT_FRAMES)) >= pushes.length, { timeoutMs: 10000, intervalMs: 50 })
      .catch(() => {}); // the ones that never came are counted as lost below

    const page = await app.execute('login', TAKE_FRAMES);
    const pageArrivals = arrivalsByEvent(page.frames);
    const referenceArrivals = arrivalsByEvent(reference.frames);
    const result = { pushed: pushes.length, lostPage: 0, lostReference: 0, page: [], reference: [], host: [], admin: [],
      delivered: pushes.map((p) => p.delivered), connectionId: page.id };
    for (const push of pushes) {
      const atPage = pageArrivals.get(push.id);
      const atReference = referenceArrivals.get(push.id);
      result.admin.push(push.answered - push.sent);
      if (atPage === undefined) result.lostPage++;
      else result.page.push(atPage - push.sent);
      if (atReference === undefined) result.lostReference++;
      else result.reference.push(atReference - push.sent);
      if (atPage !== undefined && atReference !== undefined) result.host.push(atPage - atReference);
    }
    return result;
  } finally {
    reference.close();
  }
}

// --- report --------------------------------------------------------------------------------

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => {
  const s = sorted(values);
  const middle = Math.floor(s.length / 2);
  return s.length % 2 ? s[middle] : (s[middle - 1] + s[middle]) / 2;
};
// Nearest rank: the smallest value with at least 99 % of the samples at or below it.
const p99 = (values) => sorted(values)[Math.max(0, Math.ceil(0.99 * values.length) - 1)];
const fmt = (value, digits = 2) => (value === undefined || Number.isNaN(value) ? '-' : value.toFixed(digits));

function row(label, values, digits = 2, note = '') {
  if (values.length === 0) {
    console.log(`  ${label.padEnd(44)} ${'(no samples)'.padStart(8)}${note ? `  ${note}` : ''}`);
    return;
  }
  const mean = values.reduce((sum, v) => sum + v, 0) / values.length;
  const cells = [values.length, fmt(Math.min(...values), digits), fmt(median(values), digits), fmt(p99(values), digits),
    fmt(Math.max(...values), digits), fmt(mean, digits)].map((c) => String(c).padStart(8));
  console.log(`  ${label.padEnd(44)} ${cells.join(' ')}${note ? `  ${note}` : ''}`);
}
const HEADER = `  ${''.padEnd(44)} ${['n', 'min', 'median', 'p99', 'max', 'mean'].map((c) => c.padStart(8)).join(' ')}`;

console.log(`Machine: ${availableParallelism()} cores, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
const service = await startServiceWhenFree();
let display;
let userDirs;
let app;
try {
  display = await startDisplay();
  userDirs = makeUserDirs('bench-roundtrip');
  app = await App.start({ display, userDirs, name: 'bench-roundtrip', binary: options.twin });
  await app.switchTo(app.handleOf('login'));

  const version = await timedLoop(app, 'app.version', {}, false);
  const http = await timedLoop(app, 'http.request',
    { method: 'GET', url: HTTP_URL, timeout: 5, responseType: 'Text' }, true);
  const nodeHttp = await referenceLoop(service.ca);
  const push = await pushLatency(app, service);

  console.log(`\nRound-trip of one bridge call from the "login" page, sequential, ms (performance.now(), `
    + `page clock step ${fmt(http.clockStepMs, 3)} ms; first ${WARMUP} calls are warm-up, not counted):`);
  console.log(HEADER);
  row('app.version (bridge floor)', version.times, 3, version.failures ? `${version.failures} failed: ${version.firstFailure}` : '');
  row('http.request GET latestVersion (HTTPS)', http.times, 3, http.failures ? `${http.failures} failed: ${http.firstFailure}` : '');
  row('  same GET from Node, new TLS connection each', nodeHttp.times, 3,
    nodeHttp.failures ? `${nodeHttp.failures} failed` : '');
  console.log(`  warm-up, first calls: app.version ${version.warm.map((v) => fmt(v, 1)).join(', ')}; `
    + `http.request ${http.warm.map((v) => fmt(v, 1)).join(', ')} `);
  console.log('  (per-call times are whole milliseconds in the page; the mean is still sound, the steps average out)');

  const delivered = [...new Set(push.delivered)].join('/');
  console.log(`\nPush of a room event (admin push-event, every ${SPACING_MS} ms) to the page's onDeliver receiver, ms `
    + `(Date.now(), 1 ms steps; ${push.pushed} pushed, delivered to ${delivered} bound connection(s)):`);
  console.log(HEADER);
  row('push -> page receiver (host channel)', push.page, 1, push.lostPage ? `${push.lostPage} never arrived` : '');
  row('push -> Node reference client (same frames)', push.reference, 1,
    push.lostReference ? `${push.lostReference} never arrived` : '');
  row('page arrival - reference arrival (host share)', push.host, 1);
  row('admin push-event call, start to answer', push.admin, 1);
  console.log('  (push time is taken just before the admin HTTPS call; the frame leaves devservice while it answers)');
  console.log(`\nLogs (host and driver, devservice): ${ARTIFACTS}`);
} finally {
  await app?.stop();
  userDirs?.remove();
  await display?.stop();
  await service.stop();
}
