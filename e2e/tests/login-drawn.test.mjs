// The login window's document comes with the form drawn in by the build, and the window shows that
// form before the page's stylesheets and scripts have come. As seen on the screen: the drawn
// document alone, with only the rules it carries and without a script, looks as the running page
// does.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ARTIFACTS } from '../lib/app.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { ANIMATING, TITLES, waitForViewable } from '../lib/pages.mjs';
import { readPixels, screenshot } from '../lib/x11.mjs';

let display;
let app;

const stage = new Stage('login-drawn');
before(async () => {
  ({ display, app } = await stage.start());
});

after(() => stage.stop());

/** Two channels differing by more than this are a different colour, not a rounding. */
const SAME_COLOUR = 24;

const box = (selector) => app.execute('login', `const r = document.querySelector(${JSON.stringify(selector)})
  .getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };`);

const inside = (x, y, r) => x >= r.left - 2 && x <= r.right + 2 && y >= r.top - 2 && y <= r.bottom + 2;

/** The window's picture, once two screenshots in a row agree. */
async function steadyPicture(name) {
  const win = await waitForViewable(display.env, TITLES.login);
  let last;
  return waitFor(`a steady picture of the login window (${name})`, async () => {
    const pixels = await readPixels(display.env, await screenshot(display.env, ARTIFACTS, `${name}.png`, win));
    const same = last && differing(last, pixels, () => false).length === 0;
    last = pixels;
    return same ? pixels : false;
  }, { timeoutMs: 15000, intervalMs: 200 });
}

function differing(a, b, ignored) {
  const found = [];
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (ignored(x, y)) continue;
      const [p, q] = [a.rgb(x, y), b.rgb(x, y)];
      if (p.some((channel, i) => Math.abs(channel - q[i]) > SAME_COLOUR)) found.push([x, y]);
    }
  }
  return found;
}

describe('the login form drawn by the build', { timeout: 180000 }, () => {
  test('shown without any script, it looks as the running page does, its login button blue', async () => {
    await waitFor('the page to answer with its button enabled', () => app.execute('login',
      `return performance.getEntriesByName('login-form-ready').length > 0
        && !document.querySelector('button.login_submit').disabled;`), { timeoutMs: 20000 });
    await waitFor('the page to stop moving', async () => !(await app.execute('login', ANIMATING)));
    // The version is the one text the scripts fill in: the build draws "V " alone.
    const version = await box('.login_version');
    const button = await box('button.login_submit');
    const running = await steadyPicture('login-running');

    // The document as served, its scripts left out, in place of the running page.
    await app.execute('login', `return fetch('/login').then((answer) => answer.text()).then((source) => {
      const served = new DOMParser().parseFromString(source, 'text/html');
      served.querySelectorAll('script').forEach((script) => script.remove());
      document.head.replaceWith(document.adoptNode(served.head));
      document.body.replaceWith(document.adoptNode(served.body));
    });`);
    await waitFor('the served document to be in', () => app.execute('login',
      `return document.styleSheets.length === document.querySelectorAll('link[rel="stylesheet"], style').length
        && document.querySelector('#root form') !== null;`));
    const drawn = await steadyPicture('login-drawn');

    assert.equal(drawn.width, running.width);
    const changed = differing(running, drawn, (x, y) => inside(x, y, version));
    assert.deepEqual(changed.slice(0, 20), [], `${changed.length} pixels differ outside the version line`);

    let blue = 0;
    let all = 0;
    for (let y = Math.ceil(button.top) + 3; y < Math.floor(button.bottom) - 3; y++) {
      for (let x = Math.ceil(button.left) + 3; x < Math.floor(button.right) - 3; x++) {
        const [r, g, b] = drawn.rgb(x, y);
        all++;
        if (b >= 200 && r <= 60 && g >= 90 && g <= 150) blue++;
      }
    }
    assert.ok(blue >= 0.6 * all, `the drawn login button is the kit's blue (${blue} of ${all} pixels)`);
  });
});
