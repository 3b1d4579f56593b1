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

/** WCAG's contrast ratio of a colour [r, g, b] against white, from its relative luminance. */
function contrastWithWhite([r, g, b]) {
  const linear = (channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const luminance = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  return 1.05 / (luminance + 0.05);
}

/** WCAG's least contrast for large text and for what a person must make out in a picture. */
const WHITE_TEXT_CONTRAST = 3;

describe('the version line on the header picture', { timeout: 180000 }, () => {
  test('the white version line stands on a ground dark enough to read it', async (t) => {
    await waitFor('the page to show its version', () => app.execute('login',
      `return /^V \\d/.test(document.querySelector('.login_version').textContent);`), { timeoutMs: 20000 });
    await waitFor('the page to stop moving', async () => !(await app.execute('login', ANIMATING)));
    const version = await box('.login_version');
    const shown = await steadyPicture('login-version');

    // The same window with the line's glyphs not drawn: every pixel of its box is then the
    // ground the text stands on, also under the glyphs' anti-aliased edges.
    await app.execute('login', `document.querySelector('.login_version').style.color = 'transparent';`);
    try {
      const ground = await steadyPicture('login-version-ground');
      const rows = [Math.ceil(version.top), Math.floor(version.bottom)];
      const columns = [Math.ceil(version.left), Math.floor(version.right)];
      const glyphs = differing(shown, ground, (x, y) => x < columns[0] || x >= columns[1] || y < rows[0] || y >= rows[1]);
      assert.ok(glyphs.length >= 20, `the version line is drawn in the window (${glyphs.length} pixels of its glyphs)`);

      const faint = [];
      let worst;
      for (let y = rows[0]; y < rows[1]; y++) {
        for (let x = columns[0]; x < columns[1]; x++) {
          const colour = ground.rgb(x, y);
          const ratio = contrastWithWhite(colour);
          if (!worst || ratio < worst.ratio) worst = { x, y, colour, ratio };
          if (ratio < WHITE_TEXT_CONTRAST) faint.push([x, y]);
        }
      }
      const rowsHit = [...new Set(faint.map(([, y]) => y))];
      assert.equal(faint.length, 0, `${faint.length} pixels of the version line's ground (rows ${rows[0]}..${rows[1] - 1}, `
        + `columns ${columns[0]}..${columns[1] - 1}) `
        + `give white text less than ${WHITE_TEXT_CONTRAST}:1, on rows ${rowsHit[0]}..${rowsHit.at(-1)}; the worst `
        + `${worst.ratio.toFixed(2)}:1, rgb(${worst.colour}) at (${worst.x}, ${worst.y})`);
      t.diagnostic(`the version line's ground: worst contrast with white ${worst.ratio.toFixed(2)}:1, `
        + `rgb(${worst.colour}) at (${worst.x}, ${worst.y})`);
    } finally {
      await app.execute('login', `document.querySelector('.login_version').style.color = '';`);
    }
  });
});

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
