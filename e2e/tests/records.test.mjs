// The guest-needs records page in the real host against devservice: the list pattern's filters,
// paging at 20 rows, a failed load, and the kit's widgets as a person uses them (selects, the
// date-range picker, tabs, the pager, the table, a pop-confirm and its toast).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { ARTIFACTS } from '../lib/app.mjs';
import { DevService } from '../lib/devservice.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { pixelAt } from '../lib/x11.mjs';
import {
  DEMO, TITLES, click, clickLoginButton, element, fillLoginForm, snapshot, waitForViewable,
} from '../lib/pages.mjs';
import {
  answerPopconfirm, chooseTab, choosePageSize, chooseOption, emptyTableText, fieldCss, goToPage, pager, selectedText,
  tableHeader, tableRows, tabs, toasts, typeDateRange, waitForToast,
} from '../lib/semi.mjs';

const SEEDED = 25; // refused wake-up time-outs (type 4) on top of the demo hotel's events

let display;
let service;
let app;
let headers; // the test's own login, to count what the service holds

const stage = new Stage('records');
before(async () => {
  ({ service, display, app, view: { headers } } = await stage.start({
    view: true,
    withService: (started) => started.admin('POST', 'seed', { list: 'events', count: SEEDED, fields: { event_type: 4, is_handle: 2, note: '无人应答' } }),
  }));
});

after(() => stage.stop());

const pathOf = (label) => app.execute(label, 'return location.pathname;');

/** How many events the service holds for a query, asked with the test's own login. */
async function totalOf(query) {
  const answer = await service.call('GET', `/reception/eventList?page=1&limit=1&store_id=${DEMO.storeId}${query}`, { headers });
  return answer.envelope.data.total;
}

/** The app's requests for the records after sequence `since`. */
async function listRequests(since) {
  return (await service.requests({ path: '/reception/eventList', since })).filter((r) => !DevService.isOwnRequest(r));
}

const lastSeq = async () => Math.max(0, ...(await service.requests()).map((r) => r.seq));

/** Waits for exactly `count` record requests after `since` and a little longer, so that a second
 *  one would be seen; resolves with them. */
async function requestsAfter(since, count) {
  const seen = await waitFor(`${count} request(s) for the records`, async () => {
    const list = await listRequests(since);
    return list.length >= count ? list : false;
  }, { timeoutMs: 10000 });
  await new Promise((resolve) => setTimeout(resolve, 800));
  const settled = await listRequests(since);
  assert.equal(settled.length, count, `requests: ${settled.map((r) => r.raw_query).join(' | ')}`);
  return seen;
}

const rowsShown = () => tableRows(app, 'layout', '.record_main');

async function waitForRows(predicate, what) {
  return waitFor(what, async () => {
    const rows = await rowsShown();
    return rows && predicate(rows) ? rows : false;
  }, { timeoutMs: 10000 });
}

/** The rectangle of the first element matching `css` in the page, in CSS pixels. */
function rectOf(css) {
  return app.execute('layout', `const node = document.querySelector(arguments[0]);
    if (!node) return null;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [css]);
}

describe('guest-needs records', { timeout: 300000 }, () => {
  test('opens on page 1 at 10 rows with the tab, the four filters and the eight columns', async () => {
    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    const since = await lastSeq();
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    await waitForViewable(display.env, TITLES.layout);
    await click(app, 'layout', '//li[contains(@class, "ant-menu-item")][contains(normalize-space(.), "客需服务")]');
    await waitFor('"layout" on /customerService', async () => (await pathOf('layout')) === '/customerService', { timeoutMs: 10000 });

    const rows = await waitForRows((r) => r.length === 10, '10 rows');
    const [first] = await listRequests(since).then((list) => list.filter((r) => r.raw_query.startsWith('page=')));
    assert.equal(first.raw_query, `page=1&limit=10&store_id=${DEMO.storeId}`);
    assert.deepEqual(await tabs(app, 'layout'), { titles: ['客需记录'], active: '客需记录' });
    assert.deepEqual(await tableHeader(app, 'layout', '.record_main'),
      ['房间号', '客需类型', '发起时间', '状态', '操作人', '处理时间', '备注', '操作']);
    for (const row of rows) {
      assert.equal(row.length, 8);
      assert.equal(row[7], '------');
      assert.match(row[2], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
    }
    // Newest first: the pending events of the demo hotel, not handled yet.
    assert.equal(rows[0][3], '待处理');
    assert.equal(rows[0][5], '-------');
    assert.deepEqual(await selectedText(app, 'layout', 'event_type'), '请选择客需类型');
    const total = await totalOf('');
    assert.deepEqual(await pager(app, 'layout'), { page: 1, size: '每页条数：10', total: `总条数：${total}` });
  });

  test('a size of 20 makes one request, page 1 at 20 rows, and the pager shows it', async () => {
    const since = await lastSeq();
    await choosePageSize(app, 'layout', 20);
    const [request] = await requestsAfter(since, 1);
    assert.equal(request.raw_query, `page=1&limit=20&store_id=${DEMO.storeId}`);
    await waitForRows((r) => r.length === 20, '20 rows');
    assert.deepEqual(await pager(app, 'layout'), { page: 1, size: '每页条数：20', total: `总条数：${await totalOf('')}` });
  });

  test('filtering by type shows only that type, and its page 2 holds the rest', async () => {
    const total = await totalOf('&event_type=4');
    assert.ok(total > 20 && total <= 40, `type-4 events: ${total}`);
    let since = await lastSeq();
    await chooseOption(app, 'layout', 'event_type', '叫醒超时');
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    let [request] = await requestsAfter(since, 1);
    assert.equal(request.raw_query, `page=1&limit=20&store_id=${DEMO.storeId}&event_type=4`);
    let rows = await waitForRows((r) => r.length === 20 && r.every((row) => row[1] === '叫醒超时'), '20 wake-up rows');
    assert.equal((await pager(app, 'layout')).total, `总条数：${total}`);

    // What a person sees: the pager lies inside the window, and a refused row's dot is red.
    const bar = await rectOf('.pagination_bar');
    assert.ok(bar.y >= 0 && bar.y + bar.height <= bar.innerHeight && bar.x + bar.width <= bar.innerWidth,
      `the pager ${JSON.stringify(bar)} lies inside the window`);
    const refusedRow = rows.findIndex((row) => row[3] === '已拒绝');
    assert.ok(refusedRow >= 0, 'a refused row on page 1');
    const dot = await app.execute('layout', `const row = document.querySelectorAll('.record_main .semi-table-tbody .semi-table-row')[arguments[0]];
      row.scrollIntoView({ block: 'center' });
      const r = row.querySelector('.status_cell svg').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2, innerHeight };`, [refusedRow]);
    assert.ok(dot.y > 0 && dot.y < dot.innerHeight, 'the dot is on screen');
    const [, picture] = await snapshot(display.env, 'records-wakeup-page1', TITLES.layout);
    const [r, g, b] = await pixelAt(join(ARTIFACTS, picture), dot.x, dot.y);
    assert.ok(Math.abs(r - 0xe0) < 12 && Math.abs(g - 0x20) < 12 && Math.abs(b - 0x22) < 12, `red dot, got ${r},${g},${b}`);

    since = await lastSeq();
    await goToPage(app, 'layout', 2);
    [request] = await requestsAfter(since, 1);
    assert.equal(request.raw_query, `page=2&limit=20&store_id=${DEMO.storeId}&event_type=4`);
    rows = await waitForRows((r) => r.length === total - 20, `${total - 20} rows on page 2`);
    assert.ok(rows.every((row) => row[1] === '叫醒超时'));
    assert.deepEqual((await pager(app, 'layout')).page, 2);
  });

  test('重置 clears the fields and loads page 1 unfiltered; a page change applies the last query again', async () => {
    let since = await lastSeq();
    await click(app, 'layout', '//button[normalize-space(.)="重置"]');
    let [request] = await requestsAfter(since, 1);
    assert.equal(request.raw_query, `page=1&limit=20&store_id=${DEMO.storeId}`);
    assert.equal(await selectedText(app, 'layout', 'event_type'), '请选择客需类型');
    assert.equal((await pager(app, 'layout')).page, 1);
    since = await lastSeq();
    await goToPage(app, 'layout', 2);
    [request] = await requestsAfter(since, 1);
    assert.equal(request.raw_query, `page=2&limit=20&store_id=${DEMO.storeId}&event_type=4`);
  });

  test('a typed time range is sent as two Unix seconds, start first', async () => {
    await click(app, 'layout', '//button[normalize-space(.)="重置"]');
    const day = new Date();
    day.setDate(day.getDate() - 3);
    const pad = (n) => String(n).padStart(2, '0');
    const text = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} 00:00:00`;
    const start = new Date(day.getFullYear(), day.getMonth(), day.getDate());
    const end = new Date(start.getTime() + 2 * 86400_000);
    const shown = await typeDateRange(app, 'layout', 'time', text(start), text(end));
    assert.deepEqual(shown, [text(start), text(end)]);
    const since = await lastSeq();
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    const [request] = await requestsAfter(since, 1);
    assert.deepEqual(request.query.time, [String(start.getTime() / 1000), String(end.getTime() / 1000)]);
    assert.match(request.raw_query, /^page=1&limit=20&store_id=\d+&time\[\]=\d+&time\[\]=\d+$/);
    const total = await totalOf(`&time[]=${start.getTime() / 1000}&time[]=${end.getTime() / 1000}`);
    assert.equal((await pager(app, 'layout')).total, `总条数：${total}`);
  });

  test('a failed load keeps the rows and shows nothing', async () => {
    const before = await rowsShown();
    await service.admin('POST', 'fail', { path: '/reception/eventList', code: 50010, message: '数据库忙' });
    const since = await lastSeq();
    await chooseOption(app, 'layout', 'is_handle', '已拒绝');
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    await requestsAfter(since, 1);
    assert.deepEqual(await rowsShown(), before);
    assert.deepEqual(await toasts(app, 'layout'), []);
    assert.equal(await emptyTableText(app, 'layout'), null);
  });

  test('a query without results shows 0 and the kit\'s empty table', async () => {
    await click(app, 'layout', `${fieldCss('room_code')} input`);
    await app.session.sendKeys(await element(app, 'layout', `${fieldCss('room_code')} input`), '9999');
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    await waitFor('the empty table', async () => (await emptyTableText(app, 'layout')) === '暂无数据', { timeoutMs: 10000 });
    assert.equal((await pager(app, 'layout')).total, '总条数：0');
    await snapshot(display.env, 'records-empty', TITLES.layout);
  });

  test('a pop-confirm dismissed shows its warning toast (the settings page\'s log-out)', async () => {
    await click(app, 'layout', '.sidebar .set');
    await waitFor('"layout" on /set', async () => (await pathOf('layout')) === '/set', { timeoutMs: 10000 });
    await chooseTab(app, 'layout', '账号管理');
    await waitFor('the tab "账号管理"', async () => (await tabs(app, 'layout')).active === '账号管理', { timeoutMs: 5000 });
    const title = await answerPopconfirm(app, 'layout', '//button[normalize-space(.)="退出登录"]', 'cancel');
    assert.equal(title, '您确定要退出登录吗？');
    await waitForToast(app, 'layout', '已取消！');
    assert.equal(await pathOf('layout'), '/set', 'still logged in');
  });
});
