// The main window's web process over a day: without a graphics processor it paints on the
// processor, and when it dies the window gets its page back. For the latter the process is
// killed, as a crash ends it: the window shows its page again as it was, the page's real-time
// channel binds again, and a room event pushed afterwards reaches the floating badge.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { ARTIFACTS } from '../lib/app.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { webProcessesBelow } from '../lib/proc.mjs';
import { DEMO, TITLES, snapshot, waitForViewable } from '../lib/pages.mjs';
import { logIn, pathOf } from '../lib/layout.mjs';
import { readPixels } from '../lib/x11.mjs';

let display;
let service;
let app;

const stage = new Stage('page-crash');
before(async () => {
  ({ service, display, app } = await stage.start());
});

after(() => stage.stop());

const webProcesses = () => webProcessesBelow(app.hostPid);

const BADGE = `const count = document.querySelector('.tab[data-tab="kf"] .semi-badge-count');
  return count ? count.textContent : null;`;
const PAGE_SHOWN = `return location.pathname === '/pendingProcessing'
  && document.querySelectorAll('.content_page [data-page="PendingProcessing"] .card_box').length > 0;`;

/** The main window as the screen shows it. */
async function mainWindowPixels(name) {
  const [, picture] = await snapshot(display.env, name, TITLES.layout);
  assert.ok(picture, `the main window is on screen for ${name}`);
  return readPixels(display.env, join(ARTIFACTS, picture));
}

/** The share of pixels that `a` and `b` show alike (each channel within 8). */
function alike(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  let same = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const [p, q] = [a.rgb(x, y), b.rgb(x, y)];
      if (p.every((v, i) => Math.abs(v - q[i]) <= 8)) same++;
    }
  }
  return same / (a.width * a.height);
}

const threadNames = (pid) => readdirSync(`/proc/${pid}/task`).map((task) => {
  try {
    return readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim();
  } catch {
    return ''; // ended meanwhile
  }
});
const hasGpu = () => {
  try {
    return readdirSync('/dev/dri').some((name) => name.startsWith('renderD'));
  } catch {
    return false;
  }
};

/** The floating badge as the screen shows it. */
async function badgePixels(name) {
  const [, picture] = await snapshot(display.env, name, TITLES.small);
  assert.ok(picture, `the floating badge is on screen for ${name}`);
  return readPixels(display.env, join(ARTIFACTS, picture));
}

const hostAlive = () => {
  try {
    process.kill(app.hostPid, 0);
    return true;
  } catch {
    return false;
  }
};

// WebKit's driver ends its session when a page it drives loses its process, so after the kill
// everything is read as a person (the screen) or the service (the channel) sees it.
describe('the main window\'s web process', { timeout: 180000 }, () => {
  let main;

  before(async () => {
    const started = new Set(webProcesses());
    await logIn(app, display, service);
    [main] = await waitFor('the main window\'s web process', () => {
      const fresh = webProcesses().filter((pid) => !started.has(pid));
      return fresh.length === 1 ? fresh : false;
    }, { timeoutMs: 10000 });
    await waitFor('the pending page with its cards', () => app.execute('layout', PAGE_SHOWN), { timeoutMs: 15000 });
  });

  test('without a graphics processor it paints on the processor', { skip: hasGpu() && 'this machine has a graphics processor' }, async () => {
    const threads = threadNames(main);
    assert.ok(threads.includes('SkiaCPUWorker'), `painting threads: ${[...new Set(threads)].join(', ')}`);
    assert.ok(!threads.includes('SkiaGPUWorker'), 'no painting through GL drawn in software');
  });

  test('when it ends, the window loads its page again: shown as before, its channel bound, pushes delivered and counted', async () => {
    const pending = (await service.pendingEvents(await service.ownLogin(DEMO.account))).length;
    await waitFor(`the badge to show ${pending}`, async () => (await app.execute('small', BADGE)) === String(pending),
      { timeoutMs: 10000 });
    // Let the page settle (fonts, the last repaint) before it is compared with its second self.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const shown = await mainWindowPixels('page-crash-before');
    const badgeBefore = await badgePixels('page-crash-badge-before');
    const binds = (await service.wsFrames({ type: 'reception_login' })).length;
    const others = webProcesses().filter((pid) => pid !== main);

    process.kill(main, 'SIGKILL');

    // A new process for the main window; the other windows keep theirs.
    await waitFor('a new web process for the main window', () => {
      const now = webProcesses();
      return !now.includes(main) && now.length === others.length + 1 && others.every((pid) => now.includes(pid));
    }, { timeoutMs: 15000 });
    // The reloaded page binds its channel again with the stored login.
    await waitFor('the page\'s channel bound again', async () =>
      (await service.wsFrames({ type: 'reception_login' })).length > binds, { timeoutMs: 30000 });

    // What the person at the desk sees: the window as it was before, not a blank one.
    let likeness = 0;
    await waitFor('the main window drawn as before', async () => {
      likeness = alike(shown, await mainWindowPixels('page-crash-after'));
      return likeness >= 0.97;
    }, { timeoutMs: 15000 }).catch(() => undefined);
    assert.ok(likeness >= 0.97, `the window after the reload matches the one before: ${(likeness * 100).toFixed(1)} % of pixels alike`);

    // A room event reaches the page again, and its count reaches the floating badge.
    const pushed = await service.pushEvent({ event_type: 3, room_code: '0301' });
    assert.ok(pushed.delivered >= 1, `the push reached a connection (${pushed.delivered})`);
    let badgeLikeness = 1;
    await waitFor('the floating badge to show a new count', async () => {
      badgeLikeness = alike(badgeBefore, await badgePixels('page-crash-badge-after'));
      return badgeLikeness < 1;
    }, { timeoutMs: 10000 }).catch(() => undefined);
    assert.ok(badgeLikeness < 1, 'the floating badge changed after the push');
    assert.ok(hostAlive(), 'the host is still running');
  });
});
