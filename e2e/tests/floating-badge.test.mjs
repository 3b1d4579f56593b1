// The floating badge as a person sees it: the count's red bubble and its white digits lie wholly
// inside the 164x38 window, read from the screen's pixels as well as from the page.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ARTIFACTS } from '../lib/app.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { TITLES, waitForViewable } from '../lib/pages.mjs';
import { readPixels, screenshot } from '../lib/x11.mjs';

const WINDOW = { width: 164, height: 38 };
// The pill's border is 1 px and the pill hides what overflows it.
const PILL_INSET = 1;
// The kit's "danger" red and the digits' white, with room for the edges' blending.
const isRed = ([r, g, b]) => r >= 210 && g <= 110 && b <= 100;
const isWhite = ([r, g, b]) => r >= 215 && g >= 215 && b >= 215;

let display;
let app;

// No service is needed: the count arrives as the main window would send it.
const stage = new Stage('floating-badge');
before(async () => {
  ({ display, app } = await stage.start({ service: false }));
  await app.invoke('login', 'window.show', { label: 'small' });
  await waitForViewable(display.env, TITLES.small);
});

after(() => stage.stop());

function sendCount(count) {
  return app.invoke('login', 'event.emit', { event: 'roomPendingCountChange', payload: count });
}

/** The bubble's box and its text's box in the page (CSS pixels = window pixels here), or null. */
function bubbleInPage() {
  return app.execute('small', `
    const bubble = document.querySelector('.tab[data-tab="kf"] .semi-badge-count');
    if (!bubble) return null;
    const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const range = document.createRange();
    range.selectNodeContents(bubble);
    return { text: bubble.textContent, bubble: box(bubble.getBoundingClientRect()),
             digits: box(range.getBoundingClientRect()),
             view: { width: window.innerWidth, height: window.innerHeight } };`);
}

/** Where the screen shows red and, inside the red, white in the window "small". */
async function bubbleOnScreen(name) {
  const win = await waitForViewable(display.env, TITLES.small);
  const path = await screenshot(display.env, ARTIFACTS, `${name}.png`, win);
  const shot = await readPixels(display.env, path);
  let red;
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      if (!isRed(shot.rgb(x, y))) continue;
      red ??= { left: x, top: y, right: x + 1, bottom: y + 1, pixels: 0 };
      red.left = Math.min(red.left, x);
      red.right = Math.max(red.right, x + 1);
      red.bottom = y + 1;
      red.pixels++;
    }
  }
  if (!red) return { red: null, white: null, size: { width: shot.width, height: shot.height } };
  // The digits: white with red on both sides in the same row. The bubble's own rim is white on
  // the white pill, and so is the pill around the bubble's round ends.
  let white;
  for (let y = red.top; y < red.bottom; y++) {
    const row = [];
    for (let x = red.left; x < red.right; x++) row.push(shot.rgb(x, y));
    const first = row.findIndex(isRed);
    const last = row.findLastIndex(isRed);
    for (let i = first + 1; i < last; i++) {
      if (!isWhite(row[i])) continue;
      const x = red.left + i;
      white ??= { left: x, top: y, right: x + 1, bottom: y + 1, pixels: 0 };
      white.left = Math.min(white.left, x);
      white.right = Math.max(white.right, x + 1);
      white.bottom = y + 1;
      white.pixels++;
    }
  }
  return { red, white: white ?? null, size: { width: shot.width, height: shot.height } };
}

const inside = (box, outer) =>
  box.left >= outer.left && box.top >= outer.top && box.right <= outer.right && box.bottom <= outer.bottom;
const grown = (box, by) =>
  ({ left: box.left - by, top: box.top - by, right: box.right + by, bottom: box.bottom + by });
const near = (a, b, tolerance) =>
  ['left', 'top', 'right', 'bottom'].every((side) => Math.abs(a[side] - b[side]) <= tolerance);

describe('the floating badge\'s count', { timeout: 180000 }, () => {
  for (const [count, text] of [[3, '3'], [42, '42'], [100, '99+']]) {
    test(`${count} shows "${text}" in a red bubble with white digits, wholly inside the window`, async (t) => {
      await sendCount(count);
      const page = await waitFor(`the bubble "${text}"`, async () => {
        const seen = await bubbleInPage();
        return seen?.text === text ? seen : false;
      }, { timeoutMs: 10000 });
      assert.deepEqual(page.view, WINDOW, 'the page fills the 164x38 window');
      const pill = { left: PILL_INSET, top: PILL_INSET, right: WINDOW.width - PILL_INSET, bottom: WINDOW.height - PILL_INSET };
      assert.ok(inside(page.bubble, pill), `the bubble lies inside the pill: ${JSON.stringify(page.bubble)}`);
      assert.ok(inside(page.digits, page.bubble), `the digits lie inside the bubble: ${JSON.stringify(page)}`);

      // The compositor shows the new count a frame or two after the page has it.
      let screen;
      try {
        await waitFor(`the screen to show the bubble "${text}"`, async () => {
          screen = await bubbleOnScreen(`floating-count-${count}`);
          return screen.red !== null && near(screen.red, page.bubble, 2.5);
        }, { timeoutMs: 10000 });
      } catch (error) {
        error.message += ` (page: ${JSON.stringify(page.bubble)}, screen: ${JSON.stringify(screen)})`;
        throw error;
      }
      t.diagnostic(`bubble ${JSON.stringify(page.bubble)}; red on screen ${JSON.stringify(screen.red)}; `
        + `white inside ${JSON.stringify(screen.white)}`);
      const { red, white } = screen;
      assert.deepEqual(screen.size, WINDOW, 'the screenshot is the window');
      assert.ok(red.pixels >= 0.4 * (red.right - red.left) * (red.bottom - red.top), 'the bubble is filled red');
      assert.ok(white !== null, 'white digits show inside the red bubble');
      // Digits, not a speck: as tall as the text's line box allows, and one glyph wide per character.
      assert.ok(white.bottom - white.top >= 5, `digits at least 5 px tall: ${JSON.stringify(white)}`);
      assert.ok(white.right - white.left >= 3 * text.length, `digits as wide as "${text}": ${JSON.stringify(white)}`);
      assert.ok(inside(white, grown(page.digits, 1.5)),
        `the white lies where the digits are: ${JSON.stringify({ white, digits: page.digits })}`);
    });
  }

  test('0 takes the bubble away, from the page and from the screen', async () => {
    await sendCount(0);
    await waitFor('no bubble in the page', async () => (await bubbleInPage()) === null, { timeoutMs: 10000 });
    const screen = await waitFor('no red on the screen', async () => {
      const seen = await bubbleOnScreen('floating-count-0');
      return seen.red === null ? seen : false;
    }, { timeoutMs: 10000 });
    assert.equal(screen.red, null);
  });
});
