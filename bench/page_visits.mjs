// What a page visit leaves behind in the main window, in the real host: logs in, then visits the
// given pages in turn and, after every block of visits, reads the resident memory of the main
// window's web process (by kind of mapping) and what its page holds outside the document
// (page_visits_probe.js: listeners of window, document, body and of nodes no longer shown, timers,
// animation frames, observers, object URLs, media elements and their players, sound players,
// nodes under the body, kit portals, style rules, console messages, history entries).
//
// A visit is the route change the sidebar's links make (a history entry and its popstate), then
// a wait until the page is drawn and no longer loading, then --settle ms; the page runs each block
// of visits itself.
//
// usage: node bench/page_visits.mjs [--pages a,b] [--visits 300] [--block 50] [--settle 400]
//          [--complaints N] [--events N] [--push-every MS] [--collect]
//   --pages       the route paths to visit in turn (default: all nine pages of the main window)
//   --complaints  pushes N more complaints, each with its recording, through devservice first,
//                 so that the complaints page shows a full page of rows
//   --events      pushes N room events (the six types in turn) through devservice first, so that
//                 the pending list and the records are as long as late in a busy day
//   --push-every  pushes a room event every MS ms while the visits run, as the rooms do
//   --collect     before each count, makes the web view collect its garbage (by making some), so
//                 that what is still counted is held by something. The resident figure is read
//                 before that, but later blocks carry the garbage's churn: leave it out when the
//                 memory slope is the question.
// Prints one line per block, then the growth per visit after the first block (the warm-up).
import { parseArgs } from 'node:util';
import { readFileSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { Stage } from '../e2e/lib/stage.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { webProcessesBelow } from '../e2e/lib/proc.mjs';
import { logIn } from '../e2e/lib/layout.mjs';

const ALL_PAGES = [
  'pendingProcessing', 'checkIn', 'customerService', 'checkOutReminder', 'checkOutReminder/sendCheckOut',
  'checkOutReminder/checkOutDetails/1', 'announcementPush', 'guestRoomComplaints', 'set',
];
const { values: options } = parseArgs({
  options: {
    pages: { type: 'string', default: ALL_PAGES.join(',') },
    visits: { type: 'string', default: '300' },
    block: { type: 'string', default: '50' },
    settle: { type: 'string', default: '400' },
    complaints: { type: 'string', default: '0' },
    events: { type: 'string', default: '0' },
    'push-every': { type: 'string', default: '0' },
    collect: { type: 'boolean', default: false },
  },
});
const PAGES = options.pages.split(',').map((p) => `/${p.replace(/^\//, '')}`);
const VISITS = Math.max(1, Number(options.visits) || 300);
const BLOCK = Math.max(1, Number(options.block) || 50);
const SETTLE_MS = Math.max(0, Number(options.settle) || 0);
const COMPLAINTS = Math.max(0, Number(options.complaints) || 0);
const EVENTS = Math.max(0, Number(options.events) || 0);
const PUSH_EVERY_MS = Math.max(0, Number(options['push-every']) || 0);
const ROOMS = [3, 5, 6, 8].flatMap((floor) => Array.from({ length: 8 }, (_, i) => `0${floor}0${i + 1}`));

const PROBE = `${readFileSync(new URL('./page_visits_probe.js', import.meta.url), 'utf8')}
return installVisitProbe();`;

// A block of visits, run by the page itself: the driver's own scripts (one per block) stay out
// of what is measured.
const VISITS_IN_PAGE = `const [paths, settleMs, done] = arguments;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const shown = async (path) => {
  const started = performance.now();
  while (performance.now() - started < 10000) {
    const page = document.querySelector('.content_page [data-page]');
    const loading = document.querySelector('.content_page .loading, .content_page .semi-spin-spinning');
    if (location.pathname === path && page && !loading) return true;
    await pause(20);
  }
  return false;
};
(async () => {
  let late = 0;
  for (const path of paths) {
    history.pushState({}, '', path);
    dispatchEvent(new PopStateEvent('popstate', { state: {} }));
    if (!(await shown(path))) late++;
    await pause(settleMs);
  }
  done(late);
})();`;

const rssKbOf = (pid) => Number(/^VmRSS:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1]);
/** Resident MB of the process by kind of mapping: the C heap ("[heap]"), other anonymous
 *  memory (the script engine's heap and allocator, thread stacks, buffers), files. */
function residentByKind(pid) {
  const kinds = { cHeap: 0, anonymous: 0, files: 0, other: 0 };
  let kind = 'other';
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      const name = mapping[1].trim();
      kind = name === '[heap]' ? 'cHeap' : name === '' ? 'anonymous' : name.startsWith('/') ? 'files' : 'other';
    } else if (line.startsWith('Rss:')) {
      kinds[kind] += Number(line.split(/\s+/)[1]) / 1024;
    }
  }
  return Object.fromEntries(Object.entries(kinds).map(([k, v]) => [k, Math.round(v)]));
}

const stage = new Stage('page-visits');
try {
  console.log(`${availableParallelism()} cores, load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  console.log(`pages: ${PAGES.join(' ')}; ${VISITS} visits, ${SETTLE_MS} ms apart, a reading every ${BLOCK}`);
  const { service, display, app } = await stage.start();
  for (let i = 0; i < COMPLAINTS; i++) {
    await service.admin('POST', 'push-complaint', { room_code: `08${String(i % 100).padStart(2, '0')}`, complain_info: '走廊噪音' });
  }
  for (let k = 0; k < EVENTS; k++) await service.pushEvent({ event_type: k % 6, room_code: ROOMS[k % ROOMS.length] });
  // The main window's web process is the one that the login starts.
  const before = new Set(webProcessesBelow(app.hostPid));
  await logIn(app, display, service);
  const mainProcess = await waitFor('the main window\'s web process', () => {
    const fresh = webProcessesBelow(app.hostPid).filter((pid) => !before.has(pid));
    return fresh.length === 1 ? fresh[0] : false;
  }, { timeoutMs: 10000 });
  await waitFor('the first page', () => app.execute('layout', 'return !!document.querySelector(".content_page [data-page]");'),
    { timeoutMs: 15000 });
  await app.execute('layout', PROBE);

  const readings = [];
  const read = async (visits) => {
    const rssKb = rssKbOf(mainProcess);
    const residentMb = residentByKind(mainProcess);
    if (options.collect) await app.session.executeAsync('window.__visitProbe.collect().then(() => arguments[0](true));', [], 60000);
    const reading = { visits, rssKb, residentMb, ...(await app.execute('layout', 'return window.__visitProbe.count();')) };
    readings.push(reading);
    console.log(JSON.stringify(reading));
  };
  await read(0);
  let late = 0;
  let pushes = 0;
  const pushing = PUSH_EVERY_MS > 0 && setInterval(() => {
    const k = EVENTS + pushes++;
    service.pushEvent({ event_type: k % 6, room_code: ROOMS[k % ROOMS.length] }).catch(() => undefined);
  }, PUSH_EVERY_MS);
  try {
    for (let visit = 0; visit < VISITS; visit += BLOCK) {
      const paths = Array.from({ length: Math.min(BLOCK, VISITS - visit) }, (_, i) => PAGES[(visit + i) % PAGES.length]);
      late += await app.session.executeAsync(VISITS_IN_PAGE, [paths, SETTLE_MS], paths.length * (SETTLE_MS + 11000));
      await read(visit + paths.length);
    }
  } finally {
    clearInterval(pushing);
  }
  if (pushing) console.log(`${pushes} room events pushed during the visits`);
  if (late > 0) console.log(`${late} visits did not show their page within 10 s`);
  if (readings.length >= 3) {
    const [, first] = readings;
    const last = readings.at(-1);
    const visits = last.visits - first.visits;
    console.log(`after the first block: ${((last.rssKb - first.rssKb) / visits).toFixed(1)} kB resident per visit; `
      + `body children ${first.bodyChildren} -> ${last.bodyChildren}, elements ${first.elements} -> ${last.elements}`);
  }
} finally {
  await stage.stop();
}
