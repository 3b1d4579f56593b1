// The main window as the operation-page tests use it: logging in to it, opening a page from the
// sidebar, where an element lies and which colour a person sees there.
import { join } from 'node:path';
import { ARTIFACTS } from './app.mjs';
import { slack, waitFor } from './processes.mjs';
import { TITLES, click, clickLoginButton, fillLoginForm, snapshot, waitForViewable } from './pages.mjs';
import { pixelAt } from './x11.mjs';

export const pathOf = (app, label = 'layout') => app.execute(label, 'return location.pathname;');

/** Logs in through the login window and waits for the main window to be on screen. */
export async function logIn(app, display, service) {
  await fillLoginForm(app, { code: await service.smsCode() });
  await clickLoginButton(app);
  await app.waitForWindow('layout');
  await waitForViewable(display.env, TITLES.layout);
}

/** Opens the sidebar entry reading `menu` and waits for its route. */
export async function openMenu(app, menu, path) {
  await click(app, 'layout', `//li[contains(@class, "ant-menu-item")][contains(normalize-space(.), "${menu}")]`);
  await waitFor(`"layout" on ${path}`, async () => (await pathOf(app)) === path, { timeoutMs: 10000 });
}

/** The rectangle of the first element matching `css` (CSS pixels of the page), with the
 *  window's inner size; null when there is none. */
export function rectOf(app, css, label = 'layout') {
  return app.execute(label, `const node = document.querySelector(arguments[0]);
    if (!node) return null;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [css]);
}

/**
 * What a person sees at the centres of `points` ({x, y} in page pixels): a screenshot of the main
 * window named `name` and the colour [r, g, b] of each point in it.
 */
export async function colorsSeen(display, name, points) {
  const [, picture] = await snapshot(display.env, name, TITLES.layout);
  const file = join(ARTIFACTS, picture);
  return Promise.all(points.map((p) => pixelAt(file, p.x, p.y)));
}

/**
 * The colours at `points` once the screen shows `expected` there: the web view paints a moment
 * after the page holds its rows, so a screenshot is taken again until it does, or the time is up
 * (then the last colours seen are returned, for the test to report).
 */
export async function colorsPainted(display, name, points, expected, { timeoutMs = 5000 } = {}) {
  let seen = await colorsSeen(display, name, points);
  const deadline = Date.now() + slack(timeoutMs);
  while (!seen.every((colour, i) => near(colour, expected[i])) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    seen = await colorsSeen(display, name, points);
  }
  return seen;
}

/** Whether colour `seen` is within `tolerance` of `expected` in every channel. */
export function near(seen, expected, tolerance = 14) {
  return seen.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
}

/** "#3333" (#333333 at 20 %) over white, as the screen shows it. */
export const PALE_GREY = [214, 214, 214];
export const YELLOW = [0xf9, 0xc8, 0x40];
export const GREEN = [0x6d, 0xd4, 0x00];

/**
 * Opens the collapsible panel of `floor` (a FloorRoomPicker, inside `scope` given as XPath) and
 * waits until its room boxes can be clicked: shown, and no longer clipped by the opening panel.
 */
export async function openFloor(app, floor, scope = '') {
  const header = `${scope}//*[contains(@class, "semi-collapse-header")][contains(normalize-space(.), "${floor}楼")]`;
  await click(app, 'layout', header);
  await waitFor(`the rooms of floor ${floor} shown`, () => app.execute('layout', `const head = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
    const boxes = [...(head?.closest('.semi-collapse-item')?.querySelectorAll('.semi-collapse-content .semi-checkbox') ?? [])];
    return boxes.length > 0 && boxes.every((box) => {
      const r = box.getBoundingClientRect();
      const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      return r.height > 0 && hit !== null && box.contains(hit);
    });`, [header]), { timeoutMs: 5000 });
}

/** XPath of the checkbox of room `code` (inside `scope`, XPath). */
export const roomBox = (code, scope = '') =>
  `${scope}//*[contains(concat(" ", normalize-space(@class), " "), " semi-checkbox ")][normalize-space(.)="${code}"]`;
