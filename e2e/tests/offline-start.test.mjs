// A start on a network without a default gateway: the web view counts itself offline, yet the
// hotel service on loopback answers. The login button follows the real-time channel, which opens,
// not the web view's guess, and it never stays disabled while the channel is up.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ARTIFACTS } from '../lib/app.mjs';
import { Stage } from '../lib/stage.mjs';
import { insideNamespace, runTestFileWithoutDefaultRoute } from '../lib/netns.mjs';
import { waitFor } from '../lib/processes.mjs';
import { TITLES, element, messages, waitForViewable } from '../lib/pages.mjs';
import { readPixels, screenshot } from '../lib/x11.mjs';

if (!insideNamespace()) {
  test('a start with the web view offline (run again without a default route)', { timeout: 300000 }, async (t) => {
    const logPath = join(ARTIFACTS, 'offline-start.inside.log');
    const inside = await runTestFileWithoutDefaultRoute(fileURLToPath(import.meta.url), { logPath });
    t.diagnostic(inside.output.trim().split('\n').slice(-40).join('\n'));
    assert.equal(inside.signal, null, `the run inside the namespace was ended by ${inside.signal} (${logPath})`);
    assert.ok(inside.passed > 0 && inside.failed === 0,
      `inside the namespace: ${inside.passed} passed, ${inside.failed} failed (${logPath})`);
    assert.equal(inside.code, 0, `the run inside the namespace failed (${logPath})`);
  });
} else {
  let display;
  let service;
  let app;

  const stage = new Stage('offline-start');
  before(async () => {
    ({ service, display, app } = await stage.start());
  });

  after(() => stage.stop());

  /** The login button's box in the window and whether the page has it enabled. */
  const loginButton = () => app.execute('login', `const button = document.querySelector('button.login_submit');
    if (!button) return null;
    const r = button.getBoundingClientRect();
    return { disabled: button.disabled, left: r.left, top: r.top, right: r.right, bottom: r.bottom };`);

  /** Waits for the page to enable the login button, then for the screen to show it blue. */
  async function expectBlueLoginButton(name) {
    const button = await waitFor('the login button to be enabled', async () => {
      const seen = await loginButton();
      return seen && !seen.disabled ? seen : false;
    }, { timeoutMs: 10000 });
    // As seen: the enabled primary button is the kit's blue, the disabled one grey.
    const win = await waitForViewable(display.env, TITLES.login);
    const seen = await waitFor('the screen to show a blue login button', async () => {
      const path = await screenshot(display.env, ARTIFACTS, `${name}.png`, win);
      const pixels = await readPixels(display.env, path);
      let blue = 0;
      let all = 0;
      for (let y = Math.ceil(button.top) + 3; y < Math.floor(button.bottom) - 3; y++) {
        for (let x = Math.ceil(button.left) + 3; x < Math.floor(button.right) - 3; x++) {
          const [r, g, b] = pixels.rgb(x, y);
          all++;
          if (b >= 200 && r <= 60 && g >= 90 && g <= 150) blue++;
        }
      }
      return blue >= 0.6 * all ? { blue, all } : false;
    }, { timeoutMs: 10000 });
    assert.ok(seen.blue > 0);
    assert.deepEqual(await messages(app, 'login'), [], 'no "网络不可用" message while the channel is up');
  }

  describe('with the web view offline at start', { timeout: 180000 }, () => {
    test('the login button is enabled and blue once the login window\'s channel is open', async () => {
      assert.equal(await app.execute('login', 'return navigator.onLine;'), false,
        'without a default route the web view counts itself offline');
      // The channels of "login" and "small" reach devservice on loopback all the same.
      await waitFor('two channel connections', async () => (await service.wsConnections()).length === 2,
        { timeoutMs: 20000 });
      await element(app, 'login', 'button.login_submit');
      await expectBlueLoginButton('offline-start-login');
    });

    // How often the page's first subscription comes after the opening depends on timing; a login
    // page mounted long after the opening always does. The login window's own document draws the
    // page at once, so the router's document (which any other path of the app loads) is brought
    // into the window, its channel left to open, and the router's login page mounted then.
    test('a login page mounted long after the channel opened follows it at once', async () => {
      const before = new Set((await service.wsConnections()).map((c) => c.id));
      await app.execute('login', 'location.assign("/floating");');
      await element(app, 'login', '[data-page="Floating"]');
      await waitFor('the new document\'s channel', async () =>
        (await service.wsConnections()).some((c) => !before.has(c.id)), { timeoutMs: 20000 });
      await app.execute('login', `history.pushState(null, '', '/login');
        window.dispatchEvent(new PopStateEvent('popstate'));`);
      await element(app, 'login', 'button.login_submit');
      assert.equal(await app.execute('login', 'return location.pathname;'), '/login');
      await expectBlueLoginButton('offline-start-login-again');
    });
  });
}
