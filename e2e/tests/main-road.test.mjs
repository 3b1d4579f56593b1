// The main road of a shift, in order, in one run of the host against devservice: log in, room
// events arrive (badge, menu dot, alert), the floating badge and the tray bring the main window
// back, and logging out returns to the login window.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DevService } from '../lib/devservice.mjs';
import { Stage } from '../lib/stage.mjs';
import { run, waitFor } from '../lib/processes.mjs';
import { startTrayHost } from '../lib/tray.mjs';
import {
  DEMO, TITLES, buttonIn, click, clickLoginButton, element, fillLoginForm, gone, snapshot, viewableWindows,
  waitForViewable,
} from '../lib/pages.mjs';

let display;
let service;
let app;
let tray;

const stage = new Stage('main-road');
before(async () => {
  ({ service, display, app } = await stage.start({
    // Counts start at 0: the seeded pending events are handled before the app logs in.
    withService: (started) => started.handleAllPendingEvents(DEMO.account),
    // The tray host comes first, so that the host's icon docks as soon as the host starts.
    beforeApp: async (started) => {
      tray = stage.own(await startTrayHost(started.display));
    },
  }));
});

after(() => stage.stop());

const pathOf = (label) => app.execute(label, 'return location.pathname;');
const isVisible = (label, from = 'small') => app.invoke(from, 'window.isVisible', { label });

/** The count shown on the floating badge's "待处理" tab; null without a bubble. */
function floatingCount() {
  return app.execute('small', `const count = document.querySelector('.tab[data-tab="kf"] .semi-badge-count');
    return count ? count.textContent : null;`);
}

/** Whether the menu entry "待处理" of the main window carries its red dot. */
function pendingDot() {
  return app.execute('layout', `const item = [...document.querySelectorAll('.ant-menu-item')]
      .find((node) => node.textContent.includes('待处理'));
    return item ? item.querySelector('.semi-badge-dot') !== null : null;`);
}

/** Whether any of the page's sounds is playing now (howler's global list of players). */
function alertPlaying(label) {
  return app.execute(label, `const howler = window.Howler;
    if (!howler || !Array.isArray(howler._howls)) return { playing: false, players: 0 };
    return { playing: howler._howls.some((howl) => howl.playing()), players: howler._howls.length,
             sources: howler._howls.filter((howl) => howl.playing()).map((howl) => String(howl._src)) };`);
}

async function pushRoomEvents(count, fields) {
  const pushed = [];
  for (let i = 0; i < count; i++) pushed.push(await service.pushEvent(fields));
  return pushed;
}

describe('main road', { timeout: 300000 }, () => {
  let loginSeq;
  let plainToken;

  test('(a) logging in opens "layout" on /pendingProcessing, hides "login", shows "small", binds every channel', async () => {
    loginSeq = Math.max(0, ...(await service.requests()).map((r) => r.seq));
    const framesSeq = Math.max(0, ...(await service.wsFrames()).map((f) => f.seq));
    const code = await service.smsCode();
    await fillLoginForm(app, { account: DEMO.account, code });
    await clickLoginButton(app);

    await app.waitForWindow('layout');
    await waitFor('"layout" to open its default page', async () => (await pathOf('layout')) === '/pendingProcessing',
      { timeoutMs: 15000 });
    await waitFor('"login" to be hidden', async () => (await isVisible('login')) === false, { timeoutMs: 10000 });
    assert.equal(await isVisible('small'), true, '"small" is shown after login');
    assert.equal(await isVisible('layout'), true, '"layout" is shown');
    await waitForViewable(display.env, TITLES.layout);
    await waitForViewable(display.env, TITLES.small);
    await waitForViewable(display.env, TITLES.login, false);
    await snapshot(display.env, 'main-layout', TITLES.layout);

    const [login] = await service.requests({ path: '/reception/login', since: loginSeq });
    assert.deepEqual(login?.body, { account: DEMO.account, code }, 'the login request');

    // Three windows, three connections, each bound to the store with the frame the pages write.
    const binds = await waitFor('a bind from three connections', async () => {
      const frames = await service.wsFrames({ type: 'reception_login', since: framesSeq });
      return new Set(frames.map((f) => f.connection)).size >= 3 ? frames : false;
    }, { timeoutMs: 20000 });
    for (const frame of binds) {
      assert.equal(frame.raw, `{"type":"reception_login","data":{"store_id":${DEMO.storeId}}}`, 'bind frame');
      assert.equal(frame.error, undefined);
    }
    const connections = await service.wsConnections();
    assert.equal(connections.length, 3, `open connections: ${JSON.stringify(connections)}`);
    assert.ok(connections.every((c) => c.store_id === String(DEMO.storeId)), 'every connection is bound to the store');

    // Storage holds only the protected form of the token the service issued.
    const stored = JSON.parse(await app.execute('layout', 'return localStorage.getItem("userInfo");'));
    assert.equal(stored.store.store_id, DEMO.storeId, 'userInfo.store.store_id');
    assert.equal(stored.user_info.store_name, 'Kestrova示范酒店', 'userInfo.user_info.store_name');
    assert.equal(typeof stored.token, 'string');
    assert.ok(/^[A-Za-z0-9+/]+={0,2}$/.test(stored.token), 'the stored token is Base64 text');
    plainToken = await app.invoke('layout', 'command', { name: 'unprotect_token', args: { value: stored.token } });
    // No assertion message names a token: they end up in the test output.
    assert.ok(typeof plainToken === 'string' && plainToken.length >= 16, 'the host unprotects the stored token');
    assert.ok(stored.token !== plainToken && !stored.token.includes(plainToken), 'userInfo holds the token in plain');
    const check = await service.call('GET', `/reception/eventList?is_handle=0&store_id=${DEMO.storeId}`,
      { headers: { Authorization: `Bearer${plainToken}` } });
    assert.equal(check.envelope.code, 200, 'the unprotected token is a login the service issued');
    // Until the main window calls the service (checked on the settings page), nothing went out
    // with another token.
    const appCalls = (await service.requests({ since: login.seq })).filter((r) => !DevService.isOwnRequest(r));
    for (const call of appCalls.filter((r) => r.headers.authorization !== undefined)) {
      assert.ok(call.headers.authorization === `Bearer${plainToken}`, `${call.path} carries "Bearer" + the token`);
    }
  });

  test('(b) three pushed room events show 3 on the floating badge and the dot on "待处理"', async () => {
    assert.equal(await floatingCount(), null, 'no bubble before any push');
    assert.equal(await pendingDot(), false, 'no dot before any push');
    const pushed = await pushRoomEvents(3, { event_type: 3, room_code: '0301' });
    for (const { delivered } of pushed) assert.equal(delivered, 3, 'each push reaches the three bound connections');
    await waitFor('the badge to show 3', async () => (await floatingCount()) === '3', { timeoutMs: 15000 });
    await waitFor('the pending dot', () => pendingDot(), { timeoutMs: 10000 });
    await snapshot(display.env, 'floating-badge-3', TITLES.small);
    await snapshot(display.env, 'layout-pending-dot', TITLES.layout);
  });

  test('(c) the floating tab "客需" brings a minimized "layout" forward on /customerService', async () => {
    await app.invoke('layout', 'window.minimize');
    await waitFor('"layout" to be minimized', () => app.invoke('small', 'window.isMinimized', { label: 'layout' }),
      { timeoutMs: 10000 });
    await waitForViewable(display.env, TITLES.layout, false);
    await click(app, 'small', '.tab[data-tab="kx"]');
    await waitFor('"layout" on /customerService', async () => (await pathOf('layout')) === '/customerService',
      { timeoutMs: 10000 });
    await waitForViewable(display.env, TITLES.layout);
    assert.equal(await app.invoke('small', 'window.isMinimized', { label: 'layout' }), false, 'unminimized');
    await snapshot(display.env, 'layout-customer-service', TITLES.layout);
  });

  test('(d, h) a close request hides "layout"; a push then still sounds the alert and reaches the badge', async (t) => {
    // The window manager's close request, as the person's click on a close button would send it.
    await run('wmctrl', ['-F', '-c', TITLES.layout], { env: display.env });
    await waitForViewable(display.env, TITLES.layout, false);
    assert.equal(await isVisible('layout'), false, '"layout" is hidden');
    assert.ok((await app.invoke('small', 'window.labels')).includes('layout'), '"layout" still exists');

    // The alerts of the earlier pushes end first, so that what plays next is this push's own.
    await waitFor('the earlier alerts to end', async () => !(await alertPlaying('layout')).playing,
      { timeoutMs: 30000 });
    await pushRoomEvents(1, { event_type: 5, room_code: '0502' });
    const playing = await waitFor('the alert to play in the hidden main window', async () => {
      const state = await alertPlaying('layout');
      return state.playing ? state : false;
    }, { timeoutMs: 10000, intervalMs: 20 });
    assert.ok(playing.sources.some((src) => src.endsWith('/beep/message.mp3') || src.endsWith('/beep/voice.mp3')),
      `an alert sound plays: ${JSON.stringify(playing)}`);
    t.diagnostic(`playing in the hidden main window: ${playing.sources.join(', ')} (${playing.players} players)`);
    await waitFor('the badge to show 4', async () => (await floatingCount()) === '4', { timeoutMs: 10000 });
    for (const label of ['login', 'small']) {
      assert.equal((await alertPlaying(label)).players, 0, `window "${label}" has no alert players`);
    }
    await snapshot(display.env, 'floating-badge-4', TITLES.small);
  });

  test('(d) a left click on the tray icon brings the hidden "layout" back', async (t) => {
    assert.equal(await isVisible('layout'), false, '"layout" is hidden before the click');
    const icons = await waitFor('the host\'s icon in the tray', async () => {
      const list = await tray.icons();
      return list.length > 0 ? list : false;
    }, { timeoutMs: 10000 });
    assert.equal(icons.length, 1, `one icon docked in the tray: ${JSON.stringify(icons)}`);
    await snapshot(display.env, 'tray-before-click');
    t.diagnostic(`tray icon ${icons[0].instance} ${icons[0].width}x${icons[0].height} at (${icons[0].x}, ${icons[0].y})`);
    await tray.clickIcon(icons[0], 1);
    await waitForViewable(display.env, TITLES.layout);
    assert.equal(await isVisible('layout'), true, '"layout" is shown again');
    assert.equal(await pathOf('layout'), '/customerService', 'on the page it had when it was hidden');
    await snapshot(display.env, 'tray-restored', TITLES.layout);
  });

  test('(e) the settings page checks for an upgrade with the token, and logging out returns to "login"', async () => {
    if (!(await isVisible('layout'))) {
      await click(app, 'small', '.tab[data-tab="kf"]');
      await waitForViewable(display.env, TITLES.layout);
    }
    await click(app, 'layout', '.sidebar .set');
    await waitFor('"layout" on /set', async () => (await pathOf('layout')) === '/set', { timeoutMs: 10000 });

    // "检测升级": the main window's client restored the token from storage and sends it.
    const seq = Math.max(0, ...(await service.requests()).map((r) => r.seq));
    await click(app, 'layout', '//button[normalize-space(.)="检测升级"]');
    const [asked] = await waitFor('the latestVersion request', async () => {
      const list = (await service.requests({ path: '/reception/latestVersion', since: seq }))
        .filter((r) => !DevService.isOwnRequest(r));
      return list.length > 0 ? list : false;
    }, { timeoutMs: 10000 });
    assert.ok(asked.headers.authorization === `Bearer${plainToken}`,
      'the main window\'s call carries Authorization "Bearer" + the issued token');
    assert.deepEqual(Object.keys(asked.query ?? {}).sort(), ['arch', 'os'], 'latestVersion asks with arch and os');
    await element(app, 'layout', '//*[normalize-space(.)="当前版本已是最新版本"]');
    await snapshot(display.env, 'settings-latest-version', TITLES.layout);
    await click(app, 'layout', buttonIn('semi-modal', '确定'));
    await gone(app, 'layout', '//*[normalize-space(.)="当前版本已是最新版本"]');

    await click(app, 'layout', '//*[contains(@class, "semi-tabs-tab") and normalize-space(.)="账号管理"]');
    await click(app, 'layout', '//button[normalize-space(.)="退出登录"]');
    await element(app, 'layout', '//*[normalize-space(.)="您确定要退出登录吗？"]');
    await snapshot(display.env, 'logout-confirm', TITLES.layout);
    // The main window closes itself: the driver may see it gone before it answers the click.
    await click(app, 'layout', buttonIn('semi-popconfirm', '确定'), { closesWindow: true });

    await app.waitForWindow('layout', { present: false, timeoutMs: 15000 });
    try {
      await waitFor('"login" to be shown', () => isVisible('login', 'login'), { timeoutMs: 10000 });
    } catch (error) {
      error.message += ` ("small" visible: ${await isVisible('small', 'login')})`;
      throw error;
    } finally {
      await snapshot(display.env, 'after-logout', TITLES.login);
    }
    await waitForViewable(display.env, TITLES.login);
    await waitForViewable(display.env, TITLES.small, false);
    await waitForViewable(display.env, TITLES.layout, false);
    assert.equal(await isVisible('login', 'login'), true, '"login" is shown');
    assert.equal(await isVisible('small', 'login'), false, '"small" is hidden');
    assert.deepEqual([...(await app.invoke('login', 'window.labels'))].sort(), ['login', 'small'], 'windows left');
    assert.equal(await app.execute('login', 'return localStorage.getItem("userInfo");'), null, 'userInfo is removed');
  });

  test('(f) with the floating window switched off before a logout, the next login leaves it hidden', async () => {
    // Logged in again from the login window that has lived since the start.
    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    await waitForViewable(display.env, TITLES.layout);
    await waitForViewable(display.env, TITLES.small);

    await click(app, 'layout', '.sidebar .set');
    await waitFor('"layout" on /set', async () => (await pathOf('layout')) === '/set', { timeoutMs: 10000 });
    await click(app, 'layout', '//*[contains(@class, "semi-checkbox") and normalize-space(.)="在桌面显示悬浮窗"]');
    await waitForViewable(display.env, TITLES.small, false);
    const stored = JSON.parse(await app.execute('layout', 'return localStorage.getItem("SETTING_STORE");'));
    assert.equal(stored.floatingWindow, false, 'the switch is stored');

    await click(app, 'layout', '//*[contains(@class, "semi-tabs-tab") and normalize-space(.)="账号管理"]');
    await click(app, 'layout', '//button[normalize-space(.)="退出登录"]');
    await click(app, 'layout', buttonIn('semi-popconfirm', '确定'), { closesWindow: true });
    await app.waitForWindow('layout', { present: false, timeoutMs: 15000 });
    await waitForViewable(display.env, TITLES.login);

    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    // The login page hides itself and then decides on "small", long before the new main window
    // has loaded its first page.
    await waitForViewable(display.env, TITLES.login, false);
    await waitFor('"layout" to open its default page', async () => (await pathOf('layout')) === '/pendingProcessing',
      { timeoutMs: 15000 });
    await waitForViewable(display.env, TITLES.layout);
    assert.deepEqual(await viewableWindows(display.env, TITLES.small), [], '"small" is not on the screen');
    assert.equal(await isVisible('small', 'layout'), false, '"small" is hidden');
    await snapshot(display.env, 'login-floating-off');
  });
});
