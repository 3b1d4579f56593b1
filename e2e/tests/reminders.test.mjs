// Check-out reminders in the real host against devservice: the list with its dots and long room
// texts, sending to two rooms of a floor and to all rooms (devservice receives the exact rooms
// and minute), the five-minute rule, cancelling a waiting reminder, and the answers of a sent
// one: a room answering through the admin call, its payment details, a resend.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { DEMO, TITLES, click, element, gone, snapshot, stopMoving } from '../lib/pages.mjs';
import { animationsDone, answerPopconfirm, chooseOption, fieldCss, headerTitleOffsets, tableRows, toasts, waitForToast } from '../lib/semi.mjs';
import { GREEN, PALE_GREY, YELLOW, colorsPainted, logIn, near, openFloor, openMenu, pathOf, roomBox } from '../lib/layout.mjs';

let display;
let service;
let app;
let view; // the service as the test itself reads it

const stage = new Stage('reminders');
before(async () => {
  ({ service, view, display, app } = await stage.start({ view: true }));
});

after(() => stage.stop());

const reminders = async () => (await view.api('GET', `/reception/remindList?page=1&limit=100&store_id=${DEMO.storeId}`)).data.data;

const pad = (n) => String(n).padStart(2, '0');
/** "yyyy-MM-dd HH:mm" of a date, in local time, as the picker shows it. */
const minuteText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
/** The Unix seconds of such a text's minute. */
function secondsOf(text) {
  const [, y, mo, d, h, mi] = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2})$/.exec(text).map(Number);
  return new Date(y, mo - 1, d, h, mi).getTime() / 1000;
}

const listRows = () => tableRows(app, 'layout', '.checkout_table_back');
async function waitForListRows(predicate, what) {
  return waitFor(what, async () => {
    const rows = await listRows();
    return rows && predicate(rows) ? rows : false;
  }, { timeoutMs: 10000 });
}

/** XPath of the list row whose room cell starts with `codes`. */
const rowWith = (codes) => `//*[contains(@class, "checkout_table_back")]//tr[contains(@class, "semi-table-row")][.//*[contains(@class, "checkout_room_code")][starts-with(normalize-space(.), "${codes}")]]`;

/** The centre of the status dot in the list row starting with `codes`, scrolled into view. */
function dotOf(codes) {
  return app.execute('layout', `const row = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
    row.scrollIntoView({ block: 'center' });
    const r = row.querySelector('.status_cell svg').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`, [rowWith(codes)]);
}

const timeInput = '.send_main .semi-datepicker input';
const timeShown = () => app.execute('layout', 'return document.querySelector(arguments[0]).value;', [timeInput]);

/** Types a time into the send page's picker and presses the picker's own "确定" until the picker
 *  has closed (a press while the panel still opens is lost). */
async function confirmTime(text) {
  const ok = '//*[contains(@class, "semi-datepicker-footer")]//button[normalize-space(.)="确定"]';
  await click(app, 'layout', timeInput);
  await element(app, 'layout', ok);
  const input = await element(app, 'layout', timeInput);
  await app.session.sendKeys(input, '\uE009a\uE000\uE003'); // select all, delete
  await app.session.sendKeys(input, text);
  await waitFor('the picker to take the time and close', async () => {
    const [button] = await app.session.findElements(ok, 'xpath');
    if (!button) return true;
    // A click while the panel still slides in lands outside it and closes it unconfirmed.
    await stopMoving(app);
    await app.session.click(button).catch(() => undefined);
    return false;
  }, { timeoutMs: 5000 });
}

/** Presses the send page's "确定" and the confirmation's "确定". */
async function sendIt() {
  await click(app, 'layout', '.send_main button[type=submit]');
  await element(app, 'layout', '//*[contains(@class, "semi-modal-title")][normalize-space(.)="确定是否发送退房提醒？"]');
  await click(app, 'layout', '//*[contains(@class, "semi-modal-footer")]//button[normalize-space(.)="确定"]');
}

describe('check-out reminders', { timeout: 400000 }, () => {
  test('the list: rooms on one line, the link to all rooms, the send times, counts and the three dots', async () => {
    await logIn(app, display, service);
    await openMenu(app, '退房提醒', '/checkOutReminder');
    const rows = await waitForListRows((r) => r.length === 4, 'the four demo reminders');
    const byCodes = Object.fromEntries(rows.map((r) => [r[0].replace(/查看全部.*$/, ''), r]));
    assert.deepEqual(byCodes['0601,0602,0603'].slice(5), ['前台小王', '待发布', '查看详情取消']);
    assert.deepEqual(byCodes['0501,0502,0503'].slice(2), ['1', '1', '1', '前台小王', '已发布', '查看详情']);
    assert.deepEqual(byCodes['0801,0802'].slice(6), ['已取消', '查看详情']);
    assert.match(byCodes['0501,0502,0503'][0], /^0501,0502,0503查看全部4个房间号$/);
    assert.match(byCodes['0501,0502,0503'][1], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);

    // Header titles are centred over their columns like the cells under them.
    for (const { title, off } of await headerTitleOffsets(app, 'layout', '.checkout_table_back')) {
      assert.ok(Math.abs(off) <= 3, `"${title}" centred in its header cell: ${off} px off`);
    }

    // The room text stays on one line, cut with an ellipsis, the link under it.
    const code = await app.execute('layout', `const node = document.evaluate(arguments[0] + '//*[contains(@class, "checkout_room_code")]', document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
      const r = node.getBoundingClientRect();
      return { height: r.height, lineHeight: parseFloat(getComputedStyle(node).lineHeight) || 24, overflowing: node.scrollWidth > node.clientWidth };`,
    [rowWith('0301,0302,0303')]);
    assert.ok(code.height <= code.lineHeight + 1, `one line: ${JSON.stringify(code)}`);
    // At the window's size the room box is narrow (9 % of the window less 10 px): the text is cut
    // (an ellipsis), and the link under it stays on one line, centred under the rooms and within
    // the row's room cell.
    assert.ok(code.overflowing, `the room text is cut: ${JSON.stringify(code)}`);
    for (const codes of ['0301,0302,0303', '0501,0502,0503']) {
      const cell = await app.execute('layout', `const row = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
        const box = (r) => ({ x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: r.width, height: r.height });
        const link = row.querySelector('.view_hotels');
        const range = document.createRange();
        range.selectNodeContents(link);
        return { innerWidth, room: box(row.querySelector('.checkout_room').getBoundingClientRect()),
                 code: box(row.querySelector('.checkout_room_code').getBoundingClientRect()),
                 td: box(row.querySelector('.checkout_room').closest('td').getBoundingClientRect()),
                 lines: [...range.getClientRects()].map(box) };`, [rowWith(codes)]);
      const where = `${codes}: ${JSON.stringify(cell)}`;
      assert.ok(Math.abs(cell.room.width - (0.09 * cell.innerWidth - 10)) < 1, `the room box is 9vw - 10px wide: ${where}`);
      assert.equal(cell.lines.length, 1, `the link on one line: ${where}`);
      const [line] = cell.lines;
      assert.ok(line.y >= cell.code.bottom - 0.5 && line.x >= cell.td.x && line.right <= cell.td.right && line.bottom <= cell.td.bottom,
        `the link under the rooms, inside its cell: ${where}`);
      assert.ok(Math.abs((line.x + line.right) / 2 - (cell.room.x + cell.room.right) / 2) < 1, `the link centred under the rooms: ${where}`);
    }

    const dots = await Promise.all(['0601,0602,0603', '0501,0502,0503', '0801,0802'].map(dotOf));
    const seen = await colorsPainted(display, 'reminders-list', dots, [YELLOW, GREEN, PALE_GREY]);
    assert.ok(near(seen[0], YELLOW), `待发布 dot ${seen[0]}`);
    assert.ok(near(seen[1], GREEN), `已发布 dot ${seen[1]}`);
    assert.ok(near(seen[2], PALE_GREY), `已取消 dot ${seen[2]}`);

    await click(app, 'layout', `${rowWith('0301,0302,0303')}//*[contains(@class, "view_hotels")]`);
    await element(app, 'layout', '.all_rooms_dialog .all_rooms_code');
    const dialog = await app.execute('layout', `const modal = document.querySelector('.all_rooms').closest('.semi-modal');
      return { width: modal.offsetWidth, innerWidth,
               title: document.querySelector('.all_rooms_dialog .semi-modal-title').textContent,
               codes: [...modal.querySelectorAll('.all_rooms_code')].map((n) => n.textContent),
               buttons: [...modal.querySelectorAll('button')].map((b) => b.textContent) };`);
    assert.equal(dialog.title, '全部房间共 5 间');
    assert.deepEqual(dialog.codes, ['0301', '0302', '0303', '0304', '0305']);
    assert.deepEqual(dialog.buttons, ['确定']);
    assert.ok(Math.abs(dialog.width - dialog.innerWidth / 2) <= 2, `half the window wide: ${dialog.width} of ${dialog.innerWidth}`);
    await snapshot(display.env, 'reminders-all-rooms', TITLES.layout);
    await click(app, 'layout', '//*[contains(@class, "all_rooms_dialog")]//button[normalize-space(.)="确定"]');
  });

  test('sending to two rooms of one floor: devservice receives them in list order and the minute five minutes on', async () => {
    await click(app, 'layout', '//button[normalize-space(.)="发送退房提醒"]');
    await waitFor('the send page', async () => (await pathOf(app)) === '/checkOutReminder/sendCheckOut', { timeoutMs: 10000 });
    await openFloor(app, '3');
    await click(app, 'layout', roomBox('0302'));
    await click(app, 'layout', roomBox('0301'));
    const shown = await timeShown();
    const opened = Date.now();
    assert.ok(Math.abs(secondsOf(shown) * 1000 - (opened + 5 * 60000)) < 2 * 60000, `the picker starts five minutes on: ${shown}`);
    await snapshot(display.env, 'reminders-send-two-rooms', TITLES.layout);

    const since = await view.lastSeq();
    await sendIt();
    const sent = await view.requestTo('/reception/addRemind', since);
    await waitFor('back on the list', async () => (await pathOf(app)) === '/checkOutReminder', { timeoutMs: 10000 });
    await waitForToast(app, 'layout', '发送成功');
    // (The host writes JSON bodies with their members in name order.)
    assert.deepEqual(sent.body, {
      store_id: DEMO.storeId,
      send_time: secondsOf(shown),
      room_info: [view.roomOf('0301'), view.roomOf('0302')],
    });
    await waitForListRows((r) => r.some((row) => row[0] === '0301,0302' && row[6] === '待发布'), 'the new reminder in the list');
  });

  test('sending to all rooms at a typed time; a time in the current minute + 4 is refused first', async () => {
    await click(app, 'layout', '//button[normalize-space(.)="发送退房提醒"]');
    await waitFor('the send page', async () => (await pathOf(app)) === '/checkOutReminder/sendCheckOut', { timeoutMs: 10000 });
    await click(app, 'layout', '//*[contains(concat(" ", normalize-space(@class), " "), " semi-radio ")][normalize-space(.)="全部房间"]');
    await waitFor('no pickers', async () => (await app.execute('layout', 'return document.querySelectorAll(".floor_room_picker").length;')) === 0,
      { timeoutMs: 5000 });

    await confirmTime(minuteText(new Date(Date.now() + 4 * 60000)));
    await waitForToast(app, 'layout', '选择时间应大于当前时间五分钟');
    await waitFor('the time emptied', async () => (await timeShown()) === '', { timeoutMs: 5000 });

    const later = new Date(Date.now() + 150 * 60000);
    await confirmTime(minuteText(later));
    await waitFor('the typed time', async () => (await timeShown()) === minuteText(later), { timeoutMs: 5000 });
    // The form holds it too: the refusal's "请填写发送时间" has gone.
    await gone(app, 'layout', `${fieldCss('time')} .semi-form-field-error-message`, { timeoutMs: 5000 });
    const since = await view.lastSeq();
    await sendIt();
    const sent = await view.requestTo('/reception/addRemind', since);
    assert.deepEqual(sent.body, { store_id: DEMO.storeId, send_time: secondsOf(minuteText(later)), room_info: 'all' });
    await waitFor('back on the list', async () => (await pathOf(app)) === '/checkOutReminder', { timeoutMs: 10000 });
    await waitForToast(app, 'layout', '发送成功');
  });

  test('cancelling a waiting reminder: the pop-confirm, its dismissal, then the cancellation', async () => {
    const waiting = (await reminders()).find((r) => r.room_codes === '0601,0602,0603');
    const cancel = `${rowWith('0601,0602,0603')}//button[normalize-space(.)="取消"]`;
    let since = await view.lastSeq();
    const title = await answerPopconfirm(app, 'layout', cancel, 'cancel');
    assert.equal(title, '确定取消退房提醒？');
    await waitForToast(app, 'layout', '已取消');
    assert.deepEqual(await view.appRequests('/reception/cancelRemind', since), []);
    await gone(app, 'layout', '.semi-popconfirm');

    await click(app, 'layout', cancel);
    const popup = await app.execute('layout', 'return document.querySelector(".semi-popconfirm").offsetWidth;');
    assert.ok(Math.abs(popup - 500) <= 2, `the pop-confirm is 500 px wide: ${popup}`);
    const focused = await app.execute('layout', 'return document.activeElement?.textContent ?? null;');
    assert.equal(focused, '确定', 'its confirm button has the focus');
    since = await view.lastSeq();
    await click(app, 'layout', '//*[contains(@class, "semi-popconfirm")]//button[normalize-space(.)="确定"]');
    const sent = await view.requestTo('/reception/cancelRemind', since);
    assert.deepEqual(sent.body, { id: waiting.id });
    await waitForToast(app, 'layout', '取消成功');
    const rows = await waitForListRows((r) => r.some((row) => row[0] === '0601,0602,0603' && row[6] === '已取消'), 'the reminder cancelled');
    assert.equal(rows.find((row) => row[0] === '0601,0602,0603')[7], '查看详情');
    await gone(app, 'layout', '.semi-popconfirm');
  });

  test('the answers: a room answers through the admin call, its payment details, a resend to a silent room', async () => {
    // A reminder released a minute ago to three rooms, none of which has answered yet.
    await view.api('POST', '/reception/addRemind', {
      store_id: DEMO.storeId, send_time: Math.floor(Date.now() / 1000) - 60, room_info: ['0805', '0806', '0807'].map((code) => view.roomOf(code)),
    });
    const sent = (await reminders()).find((r) => r.room_codes === '0805,0806,0807');
    await click(app, 'layout', '//button[normalize-space(.)="重置"]');
    await click(app, 'layout', `${rowWith('0805,0806,0807')}//button[normalize-space(.)="查看详情"]`);
    await waitFor('the details page', async () => (await pathOf(app)) === `/checkOutReminder/checkOutDetails/${sent.id}`, { timeoutMs: 10000 });
    const answers = () => tableRows(app, 'layout', '.details_table_back');
    const header = () => app.execute('layout', 'return document.querySelector(".details_time").textContent;');
    await waitFor('three silent rooms', async () => (await answers())?.length === 3, { timeoutMs: 10000 });
    assert.deepEqual(await answers(), [['0805', '--', '未响应', '重新发送'], ['0806', '--', '未响应', '重新发送'], ['0807', '--', '未响应', '重新发送']]);
    assert.equal(await header(), '发送时间：--');

    await service.admin('POST', 'remind-answer', { id: sent.id, room_code: '0805', response_status: 1 });
    const late = await service.admin('POST', 'remind-answer', {
      id: sent.id, room_code: '0806', response_status: 3,
      // A long order number (a payment service allows up to 64 characters) stays inside its item.
      order: { order_id: 'KO2026121503325800000000000000000000000000012345', stay_unit: 'hour', stay_num: 3, paid_fee: '90.00', payment_type: 1, paid_status: 2 },
    });
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    const rows = await waitFor('the answers', async () => {
      const shown = await answers();
      return shown?.[1]?.[2] === '延时退房' ? shown : false;
    }, { timeoutMs: 10000 });
    assert.deepEqual(rows.map((r) => [r[0], r[2], r[3]]), [['0805', '退房', '-----'], ['0806', '延时退房', '付款详情'], ['0807', '未响应', '重新发送']]);
    assert.match(rows[1][1], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
    for (const { title, off } of await headerTitleOffsets(app, 'layout', '.details_table_back')) {
      assert.ok(Math.abs(off) <= 3, `"${title}" centred in its header cell: ${off} px off`);
    }
    await snapshot(display.env, 'reminders-details', TITLES.layout);

    // Filtered to check-outs, the header shows the last listed room's answer time.
    await chooseOption(app, 'layout', 'response_status', '退房');
    await click(app, 'layout', '//button[normalize-space(.)="查询"]');
    await waitFor('one check-out row', async () => (await answers())?.length === 1, { timeoutMs: 10000 });
    assert.equal(await header(), `发送时间：${rows[0][1]}`);
    await click(app, 'layout', '//button[normalize-space(.)="重置"]');
    await waitFor('all three rows again', async () => (await answers())?.length === 3, { timeoutMs: 10000 });

    await click(app, 'layout', '//*[contains(@class, "details_table_back")]//button[normalize-space(.)="付款详情"]');
    const items = await waitFor('the payment record', async () => {
      const shown = await app.execute('layout', 'return [...document.querySelectorAll(".pay_detailes span")].map((n) => n.textContent);');
      return shown.length === 6 && !shown[0].includes('---') ? shown : false;
    }, { timeoutMs: 10000 });
    assert.deepEqual(items, [
      `交易单号：${late.order.order_id} `, '订单状态：已支付', '付款方式：Kestrova付款', '延时时长：3 小时', '支付方式：支付宝支付', '支付金额：￥90.00',
    ]);
    // Each item's text lies inside its own box, which no other item's box overlaps (measured
    // once the dialog has stopped growing in).
    await animationsDone(app, 'layout');
    const boxes = await app.execute('layout', `return [...document.querySelectorAll('.pay_detailes span')].map((n) => {
      const text = document.createRange();
      text.selectNodeContents(n);
      const box = n.getBoundingClientRect();
      const ink = text.getBoundingClientRect();
      return { left: box.left, right: box.right, top: box.top, bottom: box.bottom, inkLeft: ink.left, inkRight: ink.right };
    });`);
    boxes.forEach((b, i) => {
      assert.ok(b.inkLeft >= b.left - 0.5 && b.inkRight <= b.right + 0.5, `${items[i]}: its text (${b.inkLeft}..${b.inkRight}) within its box (${b.left}..${b.right})`);
      boxes.slice(i + 1).forEach((o, j) => assert.ok(b.right <= o.left + 0.5 || o.right <= b.left + 0.5 || b.bottom <= o.top + 0.5 || o.bottom <= b.top + 0.5,
        `${items[i]} and ${items[i + 1 + j]} do not overlap`));
    });
    const dialog = await app.execute('layout', `return { width: document.querySelector('.pay_detailes').closest('.semi-modal').offsetWidth };`);
    assert.ok(Math.abs(dialog.width - 700) <= 2, `the payment dialog is 700 px wide: ${dialog.width}`);
    await snapshot(display.env, 'reminders-payment-details', TITLES.layout);
    await click(app, 'layout', '//*[contains(@class, "payment_detail_dialog")]//button[normalize-space(.)="确定"]');

    const since = await view.lastSeq();
    await answerPopconfirm(app, 'layout', '//*[contains(@class, "details_table_back")]//button[normalize-space(.)="重新发送"]', 'confirm');
    const resent = await view.requestTo('/reception/resendRemind', since);
    await waitForToast(app, 'layout', '重新发送成功');
    const silent = (await view.api('GET', `/reception/remindInfo?id=${sent.id}&room_code=0807`)).data[0];
    assert.equal(resent.raw_query, `id=${silent.id}&status=0`);
    assert.deepEqual(await toasts(app, 'layout').then((t) => t.filter((x) => x.includes('失败'))), []);
  });
});
