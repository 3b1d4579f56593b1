// The host as a person starts it: the two start windows, what their pages can ask the host, and
// web storage that outlives a run.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { startDisplay, SCREEN } from '../lib/display.mjs';
import { App, ARTIFACTS, makeUserDirs } from '../lib/app.mjs';
import { windowsByTitle, screenshot } from '../lib/x11.mjs';
import { waitFor } from '../lib/processes.mjs';

const LOGIN = { label: 'login', title: 'Kestrova助手-登录', path: '/login', width: 430, height: 660 };
const SMALL = { label: 'small', title: 'Kestrova助手-浮窗', path: '/floating', width: 164, height: 38, x: 1500, y: 800 };
const LOGIN_CENTRED = {
  x: Math.floor((SCREEN.width - LOGIN.width) / 2),
  y: Math.floor((SCREEN.height - LOGIN.height) / 2),
};
const STORAGE_FOLDER = 'com.qv.quorvel.reception';

// Centring may round either way by one pixel.
function assertNear(actual, expected, what) {
  for (const key of Object.keys(expected)) {
    assert.ok(Math.abs(actual?.[key] - expected[key]) <= 1,
      `${what}: ${key} is ${actual?.[key]}, expected ${expected[key]} (seen ${JSON.stringify(actual)})`);
  }
}

function pngSize(path) {
  const bytes = readFileSync(path);
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', `${path} is not a PNG`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

let display;
before(async () => {
  display = await startDisplay({ logPath: join(ARTIFACTS, 'display.log') });
});
after(async () => {
  await display?.stop();
});

describe('start-up windows', { timeout: 180000 }, () => {
  let app;
  let userDirs;
  before(async () => {
    userDirs = makeUserDirs('start');
    app = await App.start({ display, userDirs, name: 'start' });
  });
  after(async () => {
    await app?.stop();
    userDirs?.remove();
  });

  test('exactly the windows "login" and "small" exist', async () => {
    const handles = await app.session.windowHandles();
    assert.equal(handles.length, 2, `expected two window handles, saw ${handles.length}`);
    assert.deepEqual([...app.handles.keys()].sort(), ['login', 'small'], 'labels of the window handles');
    const labels = await app.invoke('login', 'window.labels');
    assert.deepEqual([...labels].sort(), ['login', 'small'], 'window.labels as the host reports it');
  });

  test('each window runs its page at its own path and reads its label and the version', async () => {
    for (const { label, path } of [LOGIN, SMALL]) {
      const seen = await app.execute(label,
        'return { label: window.__KESTROVA__.label, pathname: location.pathname };');
      assert.deepEqual(seen, { label, pathname: path }, `page of window "${label}"`);
      assert.equal(await app.invoke(label, 'app.version'), '1.0.3', `app.version asked from "${label}"`);
      assert.equal(await app.invoke(label, 'window.exists', { label: 'small' }), true,
        `window.exists("small") asked from "${label}"`);
    }
  });

  test('"login" is shown, 430x660, centred on the screen, without a frame, with the window icon', async () => {
    assert.equal(await app.invoke('login', 'window.isVisible'), true, 'login: window.isVisible');
    assert.deepEqual(await app.invoke('login', 'window.outerSize'),
      { width: LOGIN.width, height: LOGIN.height }, 'login: window.outerSize');
    assertNear(await app.invoke('login', 'window.outerPosition'), LOGIN_CENTRED, 'login: window.outerPosition');

    await app.switchTo(app.handleOf('login'));
    assertNear(await app.session.windowRect(), { ...LOGIN_CENTRED, width: LOGIN.width, height: LOGIN.height },
      'login: WebDriver window rect');

    const x11 = (await windowsByTitle(display.env, LOGIN.title)).filter((w) => w.viewable);
    assert.equal(x11.length, 1, `X11: one viewable window titled "${LOGIN.title}", saw ${JSON.stringify(x11)}`);
    assertNear(x11[0], { ...LOGIN_CENTRED, width: LOGIN.width, height: LOGIN.height }, 'login: X11 geometry');
    assert.deepEqual(x11[0].frameExtents, [0, 0, 0, 0], 'login: frame drawn by the window manager (left, right, top, bottom)');
    assert.deepEqual(x11[0].iconSizes, ['32x32'], 'login: window icon sizes (_NET_WM_ICON)');
  });

  test('"small" exists hidden, 164x38 at (1500, 800)', async () => {
    assert.equal(await app.invoke('login', 'window.isVisible', { label: 'small' }), false, 'small: window.isVisible');
    assert.deepEqual(await app.invoke('small', 'window.outerSize'),
      { width: SMALL.width, height: SMALL.height }, 'small: window.outerSize');
    assert.deepEqual(await app.invoke('small', 'window.outerPosition'), { x: SMALL.x, y: SMALL.y },
      'small: window.outerPosition');
    const viewable = (await windowsByTitle(display.env, SMALL.title)).filter((w) => w.viewable);
    assert.deepEqual(viewable, [], `X11: no viewable window titled "${SMALL.title}"`);
  });

  test('"small", once shown, stays on top, has no taskbar entry, a 32-bit (transparent) visual and the window icon', async () => {
    await app.invoke('login', 'window.show', { label: 'small' });
    try {
      const shown = await waitForViewable(display.env, SMALL.title);
      assert.deepEqual({ x: shown.x, y: shown.y, width: shown.width, height: shown.height },
        { x: SMALL.x, y: SMALL.y, width: SMALL.width, height: SMALL.height }, 'small: X11 geometry once shown');
      assert.equal(shown.depth, 32, 'small: X11 visual depth');
      for (const atom of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR']) {
        assert.ok(shown.state.includes(atom), `small: _NET_WM_STATE lacks ${atom}: ${shown.state.join(', ')}`);
      }
      assert.deepEqual(shown.frameExtents, [0, 0, 0, 0], 'small: frame drawn by the window manager');
      assert.deepEqual(shown.iconSizes, ['32x32'], 'small: window icon sizes (_NET_WM_ICON)');
    } finally {
      await app.invoke('login', 'window.hide', { label: 'small' });
    }
  });

  test('calls the host cannot serve are rejected with their reason, and the host goes on', async () => {
    const cases = [
      { op: 'command', args: { name: 'no_such', args: {} }, error: 'command no_such not found' },
      { op: 'fs.readTextFile', args: { path: '/etc/passwd' }, error: 'module not offered: fs' },
      { op: 'window.nonsense', args: {}, error: 'unknown operation: window.nonsense' },
      { op: 'window.show', args: { label: 'nowhere' }, error: 'window not found: nowhere' },
    ];
    for (const { op, args, error } of cases) {
      assert.deepEqual(await app.invokeRaw('login', op, args), { error }, `${op} ${JSON.stringify(args)}`);
    }
    assert.equal(await app.invoke('login', 'app.version'), '1.0.3', 'the host still answers afterwards');
  });

  test('the login form comes drawn in its document, before its scripts, which then take it over', async () => {
    const marks = () => app.execute('login', `const at = (name) => performance.getEntriesByName(name, 'mark')[0]?.startTime;
      return { drawn: at('login-form-drawn') ?? null, ready: at('login-form-ready') ?? null };`);
    await waitFor('the login page to answer', async () => (await marks()).ready !== null, { timeoutMs: 20000 });
    const { drawn, ready } = await marks();
    // When the first frame comes only after the scripts have run (a slow or busy machine), the page
    // sets both marks in the same frame; the form is then drawn no later than it answers.
    assert.ok(drawn !== null && drawn <= ready, `the form was on screen (${drawn} ms) no later than the page answered (${ready} ms)`);
    const served = await app.execute('login', `return fetch('/login').then((answer) => answer.text()).then((source) => {
      const served = new DOMParser().parseFromString(source, 'text/html');
      return { form: served.querySelector('#root form button.login_submit') !== null,
               scripts: served.querySelectorAll('script[src], link[rel="modulepreload"]').length,
               stylesheets: served.querySelectorAll('link[rel="stylesheet"]').length,
               styles: served.querySelectorAll('head style').length };
    });`);
    assert.deepEqual(served, { form: true, scripts: 0, stylesheets: 0, styles: 1 }, 'the document served for /login');
    assert.equal(await app.execute('login', 'return document.querySelectorAll("#root form").length;'), 1,
      'one form: taken over, not drawn a second time');
  });

  test('a screenshot of the login window is saved', async () => {
    const [login] = (await windowsByTitle(display.env, LOGIN.title)).filter((w) => w.viewable);
    assert.ok(login, 'login window is viewable');
    await screenshot(display.env, ARTIFACTS, 'screen.png');
    const path = await screenshot(display.env, ARTIFACTS, 'login.png', login);
    assert.deepEqual(pngSize(path), { width: LOGIN.width, height: LOGIN.height }, `size of ${path}`);
  });
});

async function waitForViewable(env, title) {
  const deadline = Date.now() + 15000;
  for (;;) {
    const viewable = (await windowsByTitle(env, title)).filter((w) => w.viewable);
    if (viewable.length === 1) return viewable[0];
    if (Date.now() > deadline) {
      throw new Error(`X11: window "${title}" did not become viewable; saw ${JSON.stringify(viewable)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

describe('web storage', { timeout: 240000 }, () => {
  const userDirs = makeUserDirs('storage');
  const key = 'kestrova-e2e-probe';
  const value = randomUUID();
  after(() => userDirs.remove());

  test('what one run writes to localStorage just before it quits, the next run reads in every window', async () => {
    const first = await App.start({ display, userDirs, name: 'storage-1' });
    try {
      assert.equal(await first.execute('login', 'return localStorage.getItem(arguments[0]);', [key]), null,
        'a fresh data folder starts without the key');
      await first.execute('login', 'localStorage.setItem(arguments[0], arguments[1]);', [key, value]);
      // Quit as the product does (the tray's quit item ends the process with status 0).
      await first.exitThroughHost(0);
    } finally {
      await first.stop();
    }
    assert.ok(existsSync(join(userDirs.env.XDG_DATA_HOME, STORAGE_FOLDER)),
      `web storage folder ${STORAGE_FOLDER} under XDG_DATA_HOME`);

    const second = await App.start({ display, userDirs, name: 'storage-2' });
    try {
      for (const label of ['login', 'small']) {
        assert.equal(await second.execute(label, 'return localStorage.getItem(arguments[0]);', [key]), value,
          `localStorage in "${label}" on the second run`);
      }
    } finally {
      await second.stop();
    }
  });
});
