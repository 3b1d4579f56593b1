// What the host lets a page reach, seen in the real host: only the app's own pages talk to the
// host, windows stay on the app's origin, a page's picture preview shows the picture without the
// bridge while a window.open of an address the host refuses shows no window at all, the web view trusts the stand-in service's test certificate, bad messages are refused
// without ending the host, and the data folder is private.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { statSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { ARTIFACTS } from '../lib/app.mjs';
import { DEVSERVICE } from '../lib/devservice.mjs';
import { Stage } from '../lib/stage.mjs';
import { run, waitFor } from '../lib/processes.mjs';
import { managedWindows, screenshot, viewableTopLevels } from '../lib/x11.mjs';

const BASE = `https://${DEVSERVICE.host}:${DEVSERVICE.httpPort}`;
const STORAGE_FOLDER = 'com.qv.quorvel.reception';

let display;
let app;
let userDirs;
let pictureUrl;
let foreign;

/**
 * A plain-HTTP server of another origin whose page tries the host's bridge as soon as it runs,
 * and reports what it got back. It records every path it is asked for.
 */
function startForeignServer() {
  const paths = [];
  const page = `<!doctype html><title>foreign</title><script>
    const handlers = (window.webkit && window.webkit.messageHandlers) || {};
    const channel = handlers.kestrova || Object.values(handlers)[0];
    const report = (what) => fetch('/report?' + encodeURIComponent(what));
    report('ran; bridge ' + typeof window.__KESTROVA__);
    if (channel) channel.postMessage(JSON.stringify({ op: 'app.version', args: {} })).then(
      (v) => report('answered ' + v), (e) => report('refused ' + e));
  </script>`;
  const server = createServer((req, res) => {
    paths.push(decodeURIComponent(req.url));
    res.writeHead(200, { 'Content-Type': 'text/html', 'Access-Control-Allow-Origin': '*' });
    res.end(req.url === '/' ? page : 'ok');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`, paths, stop: () => new Promise((r) => server.close(r)),
    }));
  });
}

const stage = new Stage('host-boundaries');
before(async () => {
  ({ display, userDirs, app } = await stage.start({
    withService: () => {
      // The stand-in names its pictures after the day it started on.
      const day = new Date();
      pictureUrl = `${BASE}/cdn/qv-reception/1001/${day.getFullYear()}-${day.getMonth() + 1}-${day.getDate()}/xinghe-welcome.png`;
    },
  }));
  foreign = stage.own(await startForeignServer());
});

after(() => stage.stop());

/** Runs `body` (an async function body; `args` holds the arguments) in the page of window `label`. */
async function inPage(label, body, args = [], timeoutMs = 20000) {
  await app.switchTo(app.handleOf(label));
  return app.session.executeAsync(`const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    (async () => { ${body} })().then(done, (error) => done({ thrown: String(error && error.message || error) }));`,
  args, timeoutMs);
}

const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

/** The share of a PNG's pixels that are strongly blue, like the top of the stand-in's picture. */
async function blueShare(file) {
  const text = await run('convert', [file, '-resize', '40x40!', '-depth', '8', 'txt:-']);
  const pixels = [...text.matchAll(/\((\d+),(\d+),(\d+)/g)].map((m) => m.slice(1, 4).map(Number));
  return pixels.filter(([r, g, b]) => b > 180 && r < 90 && g > 90).length / pixels.length;
}

describe('host boundaries', { timeout: 240000 }, () => {
  test('a frame of another origin inside the login page never loads, so it never reaches the host', async () => {
    const seen = await inPage('login', `
      const frame = document.createElement('iframe');
      frame.src = args[0];
      document.body.appendChild(frame);
      await new Promise((resolve) => setTimeout(resolve, 2500));
      let href;
      try { href = frame.contentWindow.location.href; } catch (e) { href = 'not readable: ' + e; }
      frame.remove();
      // The server is reachable from the page itself: only the frame was refused.
      const reachable = await fetch(args[0] + 'ping').then((r) => r.ok, () => false);
      return { href, reachable };`, [foreign.url]);
    assert.deepEqual(seen, { href: 'about:blank', reachable: true }, 'the frame stayed empty');
    assert.deepEqual(foreign.paths, ['/ping'], 'the foreign page was never even requested');
    foreign.paths.length = 0;
  });

  test('an app window cannot be navigated to another origin, and keeps its bridge', async () => {
    await app.execute('login', 'setTimeout(() => { location.href = arguments[0]; }, 0); return true;', [foreign.url]);
    await sleep(2500);
    const where = await app.execute('login', 'return { href: location.href, bridge: typeof window.__KESTROVA__ };');
    assert.deepEqual(where, { href: 'kestrova://localhost/login', bridge: 'object' });
    assert.equal(await app.invoke('login', 'app.version'), '1.0.3');
    assert.deepEqual(foreign.paths, [], 'the foreign page was never requested');
  });

  test('bad messages are refused with a text and the host goes on', async () => {
    const answers = await inPage('login', `
      const call = (op, args) => window.__KESTROVA__.invoke(op, args)
        .then((value) => ({ value }), (error) => ({ error: String(error && error.message || error) }));
      let deep = [];
      for (let i = 0; i < 1000; i += 1) deep = [deep];
      return {
        deep: await call('event.emit', { event: 'e', payload: deep }),
        exit: await call('process.exit', { code: 2 ** 64 }),
        size: await call('window.setPosition', { x: 1e9, y: 0 }),
        create: await call('window.create', { label: 'huge', options: { width: 1e9 } }),
      };`);
    assert.match(answers.deep.error ?? '', /nested deeper than 64/, JSON.stringify(answers.deep));
    assert.match(answers.exit.error ?? '', /"code"/, JSON.stringify(answers.exit));
    assert.match(answers.size.error ?? '', /"x"/, JSON.stringify(answers.size));
    assert.deepEqual(answers.create, { value: null }, 'creation answers at once; its failure comes as an event');
    assert.equal(await app.invoke('login', 'window.exists', { label: 'huge' }), false);
    assert.equal(await app.invoke('login', 'app.version'), '1.0.3', 'the host still answers');
  });

  test('the web view plays a recording from the stand-in service over its test CA', async () => {
    const played = await inPage('login', `
      const audio = new Audio();
      const outcome = new Promise((resolve) => {
        audio.onloadedmetadata = () => resolve({ duration: audio.duration });
        audio.onerror = () => resolve({ error: audio.error && audio.error.code });
      });
      audio.src = args[0];
      return outcome;`, [`${BASE}/media/complain-601.wav`]);
    assert.ok(Math.abs((played.duration ?? 0) - 1) < 0.05, `a one-second recording: ${JSON.stringify(played)}`);
  });

  for (const kind of ['external picture', 'object URL']) {
    test(`a page's picture preview (${kind}) opens 300 x 300, shows the picture and has no bridge`, async () => {
      const handlesBefore = await app.session.windowHandles();
      const windowsBefore = new Set((await managedWindows(display.env)).map((w) => w.id));
      const opened = await inPage('login', `
        let address = args[0];
        if (args[1]) {
          const bytes = await fetch(address).then((r) => r.blob());
          address = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
        }
        window.__preview = window.open(address, 'imagePreview', 'width=300,height=300');
        return { opened: !!window.__preview, address };`, [pictureUrl, kind === 'object URL']);
      assert.equal(opened.opened, true, JSON.stringify(opened));
      try {
        const win = await waitFor('the preview window', async () => {
          const fresh = (await managedWindows(display.env)).filter((w) => !windowsBefore.has(w.id));
          return fresh.length === 1 ? fresh[0] : false;
        }, { timeoutMs: 15000 });
        assert.deepEqual({ width: win.width, height: win.height }, { width: 300, height: 300 }, JSON.stringify(win));

        const handle = await waitFor('a WebDriver handle for the preview', async () => {
          const fresh = (await app.session.windowHandles()).filter((h) => !handlesBefore.includes(h));
          return fresh.length === 1 ? fresh[0] : false;
        }, { timeoutMs: 15000 });
        await app.switchTo(handle);
        const inside = await waitFor('the picture to load in the preview', async () => {
          const probe = await app.session.execute(`return { href: location.href, ready: document.readyState,
            bridge: typeof window.__KESTROVA__,
            handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kestrova),
            image: !!(document.images[0] && document.images[0].naturalWidth) };`);
          return probe.ready === 'complete' && probe.image ? probe : false;
        }, { timeoutMs: 15000 });
        assert.deepEqual(inside, { href: opened.address, ready: 'complete', bridge: 'undefined', handler: false, image: true });

        await sleep(500);  // one more frame drawn
        const shot = await screenshot(display.env, ARTIFACTS,
          `preview-${kind.replace(' ', '-')}.png`, { x: win.x, y: win.y, width: win.width, height: win.height });
        const blue = await blueShare(shot);
        assert.ok(blue > 0.2, `the stand-in's blue-to-green picture is on screen (${(blue * 100).toFixed(0)} % blue; ${shot})`);
      } finally {
        await app.switchTo(app.handleOf('login'));
        await app.session.execute('if (window.__preview) window.__preview.close(); return true;');
        await waitFor('the preview to close', async () =>
          (await app.session.windowHandles()).length === handlesBefore.length, { timeoutMs: 15000 });
      }
    });
  }

  test('a page opened by window.open runs none of its own scripts', async () => {
    const handlesBefore = await app.session.windowHandles();
    await inPage('login', `
      const html = '<title>still</title><script>document.title = "ran";' +
        'window.opener.__KESTROVA__.invoke("event.emit", { event: "from-popup" });<' + '/script>';
      window.__preview = window.open(URL.createObjectURL(new Blob([html], { type: 'text/html' })), 'imagePreview',
        'width=300,height=300');
      return true;`);
    try {
      const handle = await waitFor('a WebDriver handle for the opened page', async () => {
        const fresh = (await app.session.windowHandles()).filter((h) => !handlesBefore.includes(h));
        return fresh.length === 1 ? fresh[0] : false;
      }, { timeoutMs: 15000 });
      await app.switchTo(handle);
      await waitFor('the opened page to load', async () =>
        (await app.session.execute('return document.readyState;')) === 'complete', { timeoutMs: 15000 });
      await sleep(1000);
      assert.equal(await app.session.execute('return document.title;'), 'still', 'its script did not run');
    } finally {
      await app.switchTo(app.handleOf('login'));
      await app.session.execute('if (window.__preview) window.__preview.close(); return true;');
      await waitFor('the opened page to close', async () =>
        (await app.session.windowHandles()).length === handlesBefore.length, { timeoutMs: 15000 });
    }
  });

  test('a window.open of an address the host refuses puts no window on the screen', async () => {
    const handlesBefore = await app.session.windowHandles();
    const known = new Set((await viewableTopLevels(display.env)).map((w) => w.id));
    const refused = ['kestrova://localhost/login', 'file:///etc/hostname', 'data:text/html,<title>data</title>',
      'javascript:void(0)'];
    const shown = {};
    try {
      for (const address of refused) {
        await inPage('login', `(window.__refused = window.__refused || []).push(
          window.open(args[0], '_blank', 'width=300,height=300'));`, [address]);
        // Watched for a while, so that a window shown and taken away again is seen too.
        const fresh = new Map();
        for (const until = Date.now() + 2500; Date.now() < until; await sleep(100)) {
          for (const w of await viewableTopLevels(display.env)) if (!known.has(w.id)) fresh.set(w.id, w);
        }
        shown[address] = [...fresh.values()];
        for (const id of fresh.keys()) known.add(id);
      }
      assert.deepEqual(shown, Object.fromEntries(refused.map((address) => [address, []])), 'no new window on the screen');
      assert.deepEqual(await app.session.windowHandles(), handlesBefore, 'no new web view either');
    } finally {
      await app.switchTo(app.handleOf('login'));
      await app.session.execute('for (const w of window.__refused || []) if (w) w.close(); return true;');
    }
  });

  test('the data folder is private and holds both the web storage and the token key', async () => {
    const folder = join(userDirs.env.XDG_DATA_HOME, STORAGE_FOLDER);
    await app.invoke('login', 'command', { name: 'protect_token', args: { value: 'e2e-token' } });
    await app.execute('login', 'localStorage.setItem("e2e-probe", "1"); return true;');
    await waitFor('web storage on disk', () => readdirSync(folder).includes('localstorage'), { timeoutMs: 15000 });
    assert.equal(statSync(folder).mode & 0o777, 0o700, `mode of ${folder}`);
    assert.ok(readdirSync(folder).includes('token.key'), `token key beside the web storage: ${readdirSync(folder)}`);
    const cache = join(userDirs.env.XDG_CACHE_HOME, STORAGE_FOLDER);
    assert.equal(statSync(cache).mode & 0o777, 0o700, `mode of ${cache}`);
  });
});
