// What a person does on the product's pages, through WebDriver: typing into the login form,
// clicking, reading the messages and badges the pages show.
import { setTimeout as sleep } from 'node:timers/promises';
import { slack, waitFor } from './processes.mjs';
import { windowsByTitle, screenshot } from './x11.mjs';
import { ARTIFACTS } from './app.mjs';

export const TITLES = {
  login: 'Kestrova助手-登录',
  small: 'Kestrova助手-浮窗',
  layout: 'Kestrova助手',
};

export const DEMO = { account: '13800000000', storeId: 1001 };

/**
 * The first element matching `selector` in the page of window `label`, waiting until it exists.
 * A selector starting with "/" is XPath (to find a button by its text), any other CSS.
 */
export async function element(app, label, selector, { timeoutMs = 15000 } = {}) {
  await app.switchTo(app.handleOf(label));
  const using = selector.startsWith('/') ? 'xpath' : 'css selector';
  return waitFor(`"${selector}" in window "${label}"`, async () => {
    const [found] = await app.session.findElements(selector, using);
    return found;
  }, { timeoutMs });
}

/** XPath of a button inside an element of class `container` whose text is `text`. */
export function buttonIn(container, text) {
  return `//*[contains(concat(' ', normalize-space(@class), ' '), ' ${container} ')]//button[normalize-space(.)='${text}']`;
}

/** Page script: whether a finite animation or transition still runs (endless spinners do not count). */
export const ANIMATING = `return document.getAnimations().some((a) => a.playState === 'running'
  && Number.isFinite(a.effect?.getComputedTiming().iterations ?? 1));`;

/**
 * Waits, a few seconds at most, until the page of the current window has stopped moving. The
 * driver clicks the middle of an element as it is measured, so a click on a dialog's button
 * while the dialog still zooms in lands beside the button and is lost.
 */
export async function stopMoving(app) {
  const deadline = Date.now() + slack(3000);
  while (Date.now() < deadline && (await app.session.execute(ANIMATING).catch(() => false))) await sleep(50);
}

/**
 * Clicks the element as a person would, once it has stopped moving. While something else still
 * covers it (a dialog or bubble fading in or out) the click is tried again, for a few seconds at
 * most. With `closesWindow`, a click that ends its own window before the driver answers counts
 * as done.
 */
export async function click(app, label, selector, { closesWindow = false } = {}) {
  const id = await element(app, label, selector);
  await stopMoving(app);
  const deadline = Date.now() + 5000;
  for (;;) {
    try {
      await app.session.click(id);
      return;
    } catch (error) {
      if (closesWindow && error.error === 'no such window') return;
      if (error.error !== 'element click intercepted' || Date.now() > deadline) {
        error.message = `click on ${selector} in "${label}": ${error.message}`;
        throw error;
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** Waits until nothing in window `label` matches `selector` (CSS or XPath as for `element`). */
export async function gone(app, label, selector, { timeoutMs = 10000 } = {}) {
  await app.switchTo(app.handleOf(label));
  const using = selector.startsWith('/') ? 'xpath' : 'css selector';
  await waitFor(`"${selector}" to be gone from window "${label}"`, async () =>
    (await app.session.findElements(selector, using)).length === 0, { timeoutMs });
}

export async function type(app, label, css, text) {
  const id = await element(app, label, css);
  await app.session.click(id);
  await app.session.sendKeys(id, text);
}

/** Texts of the antd messages (toasts at the top) the page shows now. */
export function messages(app, label) {
  return app.execute(label, `return [...document.querySelectorAll('.ant-message-notice-content')]
    .map((node) => node.textContent);`);
}

/** Fills the login form as a person does: phone number, code, and a click on the agreement box. */
export async function fillLoginForm(app, { account = DEMO.account, code, agree = true }) {
  await type(app, 'login', 'input[placeholder="请输入手机号"]', account);
  if (code !== undefined) await type(app, 'login', 'input[placeholder="获取验证码登录"]', code);
  if (agree) {
    await click(app, 'login', '.ant-checkbox-input');
    await waitFor('the agreement box to be ticked', () => app.execute('login',
      'return document.querySelector(".ant-checkbox-input").checked;'), { timeoutMs: 5000 });
  }
}

export function clickLoginButton(app) {
  return click(app, 'login', 'button.login_submit');
}

// The host's tray icon is an X window too, docked in the tray host, and may carry the product's
// name as its title; every product window is wider than any tray icon.
const TRAY_ICON_MAX_WIDTH = 64;

/** The viewable product windows titled `title` (tray icons left out). */
export async function viewableWindows(env, title) {
  return (await windowsByTitle(env, title)).filter((w) => w.viewable && w.width > TRAY_ICON_MAX_WIDTH);
}

/** The one viewable X window titled `title`, waiting for it; with `viewable` false, waits until none is. */
export async function waitForViewable(env, title, viewable = true, timeoutMs = 15000) {
  return waitFor(`X11 window "${title}" to be ${viewable ? 'viewable' : 'unmapped'}`, async () => {
    const shown = await viewableWindows(env, title);
    if (viewable) return shown.length === 1 ? shown[0] : false;
    return shown.length === 0;
  }, { timeoutMs });
}

/** Saves the screen, and the window titled `title` alone when it is viewable; returns the file names. */
export async function snapshot(env, name, title) {
  const names = [`${name}.screen.png`];
  await screenshot(env, ARTIFACTS, names[0]);
  if (title) {
    const [win] = await viewableWindows(env, title);
    if (win) {
      names.push(`${name}.png`);
      await screenshot(env, ARTIFACTS, names[1], win);
    }
  }
  return names;
}
