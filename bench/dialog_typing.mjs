// How long a keystroke takes in the real host: WebDriver sends each key as the X server would and
// answers once the web process has handled it, so the time per key is what a person waits for
// when typing faster than the page keeps up (held keys repeat every 30 to 40 ms).
//
// Typed in blocks of 20 characters, each block timed as a whole: 20 digits into the login window's
// phone field (a start window), then KEYS Chinese characters into the content of the announcement
// editor in the main window (a dialog with a shadow over the page; the field grows with its text
// and counts it). Prints the median and the worst block, in ms per key, and how the times grow
// as the content gets longer.
//
// usage: node bench/dialog_typing.mjs [--keys N]
import { parseArgs } from 'node:util';
import { availableParallelism, loadavg } from 'node:os';
import { Stage } from '../e2e/lib/stage.mjs';
import { waitFor } from '../e2e/lib/processes.mjs';
import { click, element } from '../e2e/lib/pages.mjs';
import { animationsDone } from '../e2e/lib/semi.mjs';
import { logIn, openMenu } from '../e2e/lib/layout.mjs';

const { values: options } = parseArgs({ options: { keys: { type: 'string', default: '300' } } });
const KEYS = Math.min(500, Math.max(20, Math.floor(Number(options.keys)) || 300));
const BLOCK = 20;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const fmt = (ms) => ms.toFixed(1);

/** Types `text` into element `id` in blocks; the ms per key of each block. */
async function timedBlocks(app, id, text) {
  const perKey = [];
  for (let at = 0; at < text.length; at += BLOCK) {
    const block = text.slice(at, at + BLOCK);
    const start = performance.now();
    await app.session.sendKeys(id, block);
    perKey.push((performance.now() - start) / block.length);
  }
  return perKey;
}

function report(what, perKey) {
  const quarter = Math.max(1, Math.floor(perKey.length / 4));
  console.log(`${what}: median ${fmt(median(perKey))} ms per key, worst block ${fmt(Math.max(...perKey))}`
    + (perKey.length >= 4 ? `; first quarter ${fmt(median(perKey.slice(0, quarter)))}, last quarter ${fmt(median(perKey.slice(-quarter)))}` : ''));
}

const stage = new Stage('dialog-typing');
try {
  console.log(`${availableParallelism()} cores, load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  const { service, display, app } = await stage.start();

  const phone = await element(app, 'login', '//input[@placeholder="请输入手机号"]');
  await app.session.click(phone);
  report('login window, phone field', await timedBlocks(app, phone, '1'.repeat(BLOCK * 3)));
  await app.session.sendKeys(phone, '\uE009a\uE000\uE003'); // select all, delete

  await logIn(app, display, service);
  await openMenu(app, '公告推送', '/announcementPush');
  await click(app, 'layout', '//button[normalize-space(.)="发布公告"]');
  const editor = '//*[contains(concat(" ", normalize-space(@class), " "), " notice_editor ")]';
  await waitFor('the editor', async () => (await app.execute('layout',
    'return document.querySelector(".notice_editor .semi-modal-title")?.textContent ?? null;')) === '创建公告', { timeoutMs: 10000 });
  await animationsDone(app, 'layout');
  const content = await element(app, 'layout', `${editor}//*[@placeholder="请输入公告内容"]`);
  await app.session.click(content);
  report(`main window, announcement content (${KEYS} characters)`, await timedBlocks(app, content, '长'.repeat(KEYS)));
} finally {
  await stage.stop();
}
