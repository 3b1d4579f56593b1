// The load of a working day at the front desk, as staff and rooms put it on the program: a room
// event pushed every 2 s (the six types in turn), a complaint every 20 s, every page of the
// sidebar visited every 30 s (one page every 30/7 s, in turn), a few pending events accepted on
// the pending page every minute, and every channel connection dropped once.
// Pushes come through devservice's admin calls; the visits and accepts are a person's clicks
// through WebDriver, one at a time, shared with whoever else reads the pages (`DriverQueue`).
import { setTimeout as sleep } from 'node:timers/promises';
import { waitFor } from '../../e2e/lib/processes.mjs';
import { click } from '../../e2e/lib/pages.mjs';
import { openMenu, pathOf } from '../../e2e/lib/layout.mjs';

export const PUSH_EVERY_MS = 2000;
export const COMPLAINT_EVERY_MS = 20000;
export const ROUND_MS = 30000;
export const ACCEPT_EVERY_MS = 60000;
export const ACCEPTS = 3;
/** How many pending events the colleague of `steady` leaves (STEADY_PENDING in the environment, default 60). */
export const STEADY_PENDING = Number(process.env.STEADY_PENDING ?? 60);

/** The sidebar's pages, in its order: the six menu entries and the settings entry below the name. */
export const SIDEBAR = [
  { menu: '待处理', path: '/pendingProcessing' },
  { menu: '入住办理', path: '/checkIn' },
  { menu: '客需服务', path: '/customerService' },
  { menu: '退房提醒', path: '/checkOutReminder' },
  { menu: '公告推送', path: '/announcementPush' },
  { menu: '客房投诉', path: '/guestRoomComplaints' },
  { menu: '设置', path: '/set', css: '.sidebar .set' },
];
export const PENDING = SIDEBAR[0];

// The demo hotel's rooms: floors 3, 5, 6 and 8, eight rooms each.
const ROOMS = [3, 5, 6, 8].flatMap((floor) => Array.from({ length: 8 }, (_, i) => `0${floor}0${i + 1}`));

/** Runs page work one piece at a time: WebDriver looks at one window at a time. */
export class DriverQueue {
  constructor() {
    this.tail = Promise.resolve();
  }

  run(work) {
    const result = this.tail.then(work);
    this.tail = result.catch(() => undefined);
    return result;
  }
}

/**
 * Calls `task(k)` at `startMs + offsetMs + k * periodMs` (epoch ms) for k = 0, 1, ... until
 * `signal` aborts; a task that runs past its slot delays the next one, none is skipped or doubled.
 */
export async function every({ startMs, periodMs, offsetMs = 0 }, signal, task) {
  for (let k = 0; !signal.aborted; k++) {
    const wait = startMs + offsetMs + k * periodMs - Date.now();
    if (wait > 0) {
      try {
        await sleep(wait, undefined, { signal });
      } catch {
        return; // aborted
      }
    }
    if (signal.aborted) return;
    await task(k);
  }
}

// A page counts as visited once it is drawn: its route's code is in and the route's fallback gone.
const PAGE_SHOWN = `return !document.querySelector('[data-testid="route-loading"]');`;

/** Opens `page` from the sidebar of the main window and waits until it shows. */
export async function visit(app, page) {
  if (page.css) {
    await click(app, 'layout', page.css);
    await waitFor(`"layout" on ${page.path}`, async () => (await pathOf(app)) === page.path, { timeoutMs: 10000 });
  } else {
    await openMenu(app, page.menu, page.path);
  }
  await waitFor(`${page.path} drawn`, () => app.execute('layout', PAGE_SHOWN), { timeoutMs: 10000 });
}

const CARD_IDS = `return [...document.querySelectorAll('.semi-tabs-pane-active [data-event-id]')]
  .map((node) => Number(node.dataset.eventId));`;
const cardButton = (id, text) =>
  `//*[contains(@class, "semi-tabs-pane-active")]//*[@data-event-id="${id}"]//button[normalize-space(.)="${text}"]`;
// Each tab of the pending page has a dialog of its own, and a closed one stays in the page: the
// button is looked for in the dialog shown, once its opening zoom has ended.
const SHOWN_DIALOG_BUTTON = `const [text] = arguments;
  const buttons = [...document.querySelectorAll('.event_handle_dialog .semi-modal-footer button')]
    .filter((button) => button.textContent.trim() === text);
  return buttons.findIndex((button) => {
    const content = button.closest('.semi-modal-content');
    return button.getBoundingClientRect().width > 0 && !content.classList.contains('semi-modal-content-animate-hide')
      && content.getAnimations({ subtree: true }).length === 0;
  });`;
const dialogButton = (text, index) => '/descendant::button[ancestor::*[contains(@class, "event_handle_dialog")]]'
  + `[ancestor::*[contains(@class, "semi-modal-footer")]][normalize-space(.)="${text}"][${index + 1}]`;
// Neither the box nor its mask (which would take the next click) lies over the page.
const DIALOG_GONE = `return [...document.querySelectorAll('.event_handle_dialog .semi-modal-content, .event_handle_dialog .semi-modal-mask')]
  .every((node) => node.getBoundingClientRect().width === 0);`;

/** Clicks the button reading `text` of the dialog shown, once it has stopped moving. */
async function clickInDialog(app, text) {
  const index = await waitFor(`the dialog's "${text}"`, async () => {
    const found = await app.execute('layout', SHOWN_DIALOG_BUTTON, [text]);
    return found >= 0 ? found : false;
  }, { timeoutMs: 10000 });
  await click(app, 'layout', dialogButton(text, index));
}

/** Presses "受理" on the first card shown and waits for its dialog; the card's event id, or null without cards. */
async function openAcceptDialog(app) {
  for (let attempt = 1; ; attempt++) {
    const [id] = await app.execute('layout', CARD_IDS);
    if (id === undefined) return null;
    try {
      await click(app, 'layout', cardButton(id, '受理'));
      await waitFor('the accept dialog', async () => (await app.execute('layout', SHOWN_DIALOG_BUTTON, ['确认受理'])) >= 0,
        { timeoutMs: 5000 });
      return id;
    } catch (error) {
      // A push draws the cards anew: the button found a moment before may be gone by the click,
      // or the click may reach the card as it is replaced.
      if (attempt === 3) throw error;
    }
  }
}

/**
 * Accepts the first pending event shown on the pending page ("受理", then "确认受理") and waits
 * until its card is gone. Returns its id, or null when the page shows none.
 */
export async function acceptFirst(app) {
  try {
    const id = await openAcceptDialog(app);
    if (id === null) return null;
    await clickInDialog(app, '确认受理');
    await waitFor('the accept dialog to close', () => app.execute('layout', DIALOG_GONE), { timeoutMs: 10000 });
    await waitFor(`the card of event ${id} to go`, async () => !(await app.execute('layout', CARD_IDS)).includes(id),
      { timeoutMs: 10000 });
    return id;
  } catch (error) {
    // A dialog left open would lie over every later click.
    await clickInDialog(app, '取消').catch(() => undefined);
    throw error;
  }
}

/** A failure reporter: `failed(stream)(error)` counts it in `stats.failures` and logs the first five of each stream. */
export function failureLog(stats, log) {
  return (stream) => (error) => {
    stats.failures[stream] = (stats.failures[stream] ?? 0) + 1;
    if (stats.failures[stream] <= 5) log(`${stream} failed: ${error.message}`);
  };
}

/**
 * The page visits, from `startMs` until `signal` aborts: the sidebar's pages in turn, every page
 * once every 30 s, with a few accepts on the pending page once a minute. Counted in `stats`
 * (visits, accepts); a failed visit goes to `failed("visit")`. The bare page's benchmark runs the
 * same visits against its own sidebar.
 */
export function visitPages({ app, queue, startMs, signal, stats, failed }) {
  let lastAcceptMs = -Infinity;
  return every({ startMs, periodMs: ROUND_MS / SIDEBAR.length, offsetMs: 500 }, signal, (k) => queue.run(async () => {
    const page = SIDEBAR[k % SIDEBAR.length];
    await visit(app, page);
    stats.visits += 1;
    // Accepting comes with the pending page's visit, once a minute (give or take a visit).
    if (page !== PENDING || Date.now() - lastAcceptMs < ACCEPT_EVERY_MS - ROUND_MS / 2) return;
    lastAcceptMs = Date.now();
    for (let i = 0; i < ACCEPTS && !signal.aborted; i++) {
      if ((await acceptFirst(app)) === null) break;
      stats.accepts += 1;
    }
  }).catch(failed('visit')));
}

/** The parts of the day each load runs: room events, complaints, visits (with their accepts). */
export const LOADS = {
  all: { events: true, complaints: true, visits: true },
  steady: { events: true, complaints: true, visits: true, colleague: true },
  visits: { events: false, complaints: false, visits: true },
  pushes: { events: true, complaints: true, visits: false },
  'no-complaints': { events: true, complaints: false, visits: true },
  'no-events': { events: false, complaints: true, visits: true },
};

/**
 * The day's load, from `startMs` until `signal` aborts: the parts that LOADS[load] names; the
 * channel drop comes at `dropAtMs` either way. `stats` gathers what was done and what failed;
 * `log(line)` reports failures.
 */
export function runLoad({ app, service, queue, load, startMs, dropAtMs, signal, stats, log }) {
  const failed = failureLog(stats, log);
  const parts = LOADS[load];
  const streams = [];
  if (parts.events) {
    streams.push(every({ startMs, periodMs: PUSH_EVERY_MS }, signal, async (k) => {
      const { delivered } = await service.pushEvent({ event_type: k % 6, room_code: ROOMS[k % ROOMS.length] })
        .catch((error) => { failed('push')(error); return {}; });
      if (delivered === undefined) return;
      stats.pushes += 1;
      stats.delivered[delivered] = (stats.delivered[delivered] ?? 0) + 1;
    }));
  }
  if (parts.complaints) {
    streams.push(every({ startMs, periodMs: COMPLAINT_EVERY_MS, offsetMs: 1000 }, signal, (k) =>
      service.admin('POST', 'push-complaint', { room_code: ROOMS[(k * 5) % ROOMS.length], complain_info: `第${k + 1}次投诉：空调太吵。` })
        .then(() => { stats.complaints += 1; }, failed('complaint'))));
  }
  if (parts.visits) streams.push(visitPages({ app, queue, startMs, signal, stats, failed }));
  if (parts.colleague) {
    // A colleague at another desk works the same list: once a minute every pending event but the
    // newest STEADY_PENDING is accepted there, so the list stops growing.
    streams.push(every({ startMs, periodMs: ACCEPT_EVERY_MS, offsetMs: 45000 }, signal, () =>
      service.admin('POST', 'handle-events', { keep: STEADY_PENDING })
        .then(({ handled }) => { stats.colleague = (stats.colleague ?? 0) + handled.length; }, failed('colleague'))));
  }
  streams.push((async () => {
    try {
      await sleep(Math.max(0, dropAtMs - Date.now()), undefined, { signal });
    } catch {
      return;
    }
    await service.admin('POST', 'ws-drop', { mode: 'terminate' })
      .then(({ dropped }) => { stats.dropped = { atMs: Date.now() - startMs, connections: dropped }; }, failed('drop'));
  })());
  return Promise.all(streams);
}
