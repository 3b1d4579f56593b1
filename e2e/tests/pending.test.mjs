// The pending page in the real host against devservice: pushed events as cards in their tabs and
// colours, accepting and refusing them (what the service receives), the late check-out's payment,
// a failed accept, the search field and the channel's loss and return.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Stage } from '../lib/stage.mjs';
import { ARTIFACTS } from '../lib/app.mjs';
import { DevService } from '../lib/devservice.mjs';
import { waitFor } from '../lib/processes.mjs';
import { pixelAt } from '../lib/x11.mjs';
import { DEMO, TITLES, click, clickLoginButton, element, fillLoginForm, snapshot, waitForViewable } from '../lib/pages.mjs';
import { chooseTab, tabs, waitForToast } from '../lib/semi.mjs';

let display;
let service;
let app;

const stage = new Stage('pending');
before(async () => {
  ({ service, display, app } = await stage.start({
    // The page starts empty: the demo hotel's pending events are handled first.
    withService: (started) => started.handleAllPendingEvents(DEMO.account),
  }));
});

after(() => stage.stop());

const TAB_NAMES = ['全部待处理', '客需服务', '延时退房', '客房续住', '叫醒超时', '呼叫打扫', '退房'];

const lastSeq = async () => Math.max(0, ...(await service.requests()).map((r) => r.seq));

/** The app's requests to `path` after sequence `since`. */
async function appRequests(path, since) {
  return (await service.requests({ path, since })).filter((r) => !DevService.isOwnRequest(r));
}

/** What the shown tab holds: each card's room, time and type line, and the pager's pages. */
function shownTab() {
  return app.execute('layout', `const pane = document.querySelector('.semi-tabs-pane-active');
    if (!pane) return null;
    return {
      cards: [...pane.querySelectorAll('.card_main')].map((card) => ({
        id: Number(card.parentElement.dataset.eventId),
        room: card.querySelector('.room_code').textContent,
        time: card.querySelector('.created_at').textContent,
        remind: card.querySelector('.remind').textContent,
      })),
      empty: pane.querySelector('.semi-empty') ? pane.querySelector('.semi-empty').textContent.trim() : null,
      pages: [...pane.querySelectorAll('.semi-page-item')].map((n) => n.textContent).filter((t) => /^\\d+$/.test(t)),
    };`);
}

/** Which tabs carry their red dot, by name. */
function tabDots() {
  return app.execute('layout', `return Object.fromEntries([...document.querySelectorAll('.semi-tabs-tab')]
    .map((tab) => [tab.textContent.trim(), tab.querySelector('.semi-badge-dot') !== null]));`);
}

async function waitForCards(predicate, what) {
  return waitFor(what, async () => {
    const tab = await shownTab();
    return tab && predicate(tab.cards) ? tab : false;
  }, { timeoutMs: 15000 });
}

async function showTab(name) {
  await chooseTab(app, 'layout', name);
  await waitFor(`the tab "${name}"`, async () => (await tabs(app, 'layout')).active === name, { timeoutMs: 5000 });
  // The pane slides in; a click during the slide may miss the card it aims at.
  await waitFor(`the tab "${name}" in place`, () => app.execute('layout', `const pane = document.querySelector('.semi-tabs-pane-active');
    return pane !== null && pane.getAnimations({ subtree: true }).length === 0;`), { timeoutMs: 10000 });
}

/** The rectangle of an element in the page (CSS pixels, the window's own coordinates). */
function rectOf(css) {
  return app.execute('layout', `const node = document.querySelector(arguments[0]);
    if (!node) return null;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [css]);
}

/** The rectangle of the newest toast once it has slid into place. */
async function toastRect(text) {
  return waitFor(`the toast "${text}" in place`, () => app.execute('layout', `const node = [...document.querySelectorAll('.semi-toast-content')]
      .find((n) => n.textContent.trim() === arguments[0]);
    if (!node) return false;
    const toast = node.closest('.semi-toast') ?? node;
    if (toast.getAnimations({ subtree: true }).length > 0) return false;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [text]), { timeoutMs: 10000 });
}

const inside = (r) => r && r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= r.innerWidth && r.y + r.height <= r.innerHeight;

/** The shown dialog: its title, body text and buttons, or null when no dialog is open. */
function openDialog() {
  // A closed dialog may stay in the document, hidden: only a dialog with a size is shown.
  return app.execute('layout', `const content = [...document.querySelectorAll('.event_handle_dialog .semi-modal-content')]
      .find((node) => !node.classList.contains('semi-modal-content-animate-hide') && node.getBoundingClientRect().width > 0);
    if (!content) return null;
    // Measured once the opening animation (a zoom) has ended.
    const running = content.getAnimations({ subtree: true }).map((a) => a.animationName ?? a.transitionProperty ?? 'animation');
    if (running.length > 0) return { running };
    const r = content.closest('.semi-modal').getBoundingClientRect();
    return { title: content.querySelector('.semi-modal-title').textContent,
             body: content.querySelector('.semi-modal-body').textContent,
             buttons: [...content.querySelectorAll('.semi-modal-footer button')].map((b) => b.textContent),
             rect: { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight } };`);
}

/** Each item of the late check-out's payment panel: its text, its box and the boxes of the
 *  lines its text is laid out in (CSS pixels). */
function paymentItems() {
  return app.execute('layout', `return [...document.querySelectorAll('.event_handle_dialog .late_check_out span')].map((item) => {
      const range = document.createRange();
      range.selectNodeContents(item);
      const box = (r) => ({ x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: r.width, height: r.height });
      return { text: item.textContent, box: box(item.getBoundingClientRect()), lines: [...range.getClientRects()].map(box) };
    });`);
}

/** Whether rectangle `inner` lies within `outer` (half a pixel of rounding allowed). */
const within = (inner, outer) => inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
  inner.right <= outer.right + 0.5 && inner.bottom <= outer.bottom + 0.5;

/** As laid out: every item of the payment panel is 160 px wide and each line of its text lies
 *  inside the item's box (a long value wraps inside its item rather than running into the next). */
async function assertItemsInside() {
  const items = await paymentItems();
  assert.equal(items.length, 5);
  for (const item of items) {
    assert.equal(Math.round(item.box.width), 160, `"${item.text}" is 160 px wide: ${JSON.stringify(item.box)}`);
    assert.ok(item.lines.length > 0 && item.lines.every((line) => within(line, item.box)),
      `"${item.text}" stays inside its box ${JSON.stringify(item.box)}: lines ${JSON.stringify(item.lines)}`);
  }
}

const dialogButton = (text) => `//*[contains(@class, "event_handle_dialog")]//button[normalize-space(.)="${text}"]`;
// Every tab's cards are built at once; the shown tab's are the ones a person can press.
const cardButton = (id, text) =>
  `//*[contains(@class, "semi-tabs-pane-active")]//*[@data-event-id="${id}"]//button[normalize-space(.)="${text}"]`;

/** Waits for the dialog to show, or to be gone altogether (its closing animation ended, so that
 *  nothing of it lies over the page any more). */
async function waitForDialog(open = true) {
  let seen;
  try {
    return await waitFor(open ? 'the dialog' : 'the dialog to close', async () => {
      if (open) {
        seen = await openDialog();
        return seen?.title !== undefined && seen;
      }
      // Neither the box nor the mask (which would take the next click) lies over the page.
      seen = await app.execute('layout', `return [...document.querySelectorAll('.event_handle_dialog .semi-modal-content, .event_handle_dialog .semi-modal-mask')]
        .filter((node) => node.getBoundingClientRect().width > 0).length;`);
      return seen === 0;
    }, { timeoutMs: 10000 });
  } catch (error) {
    error.message += ` (last seen: ${JSON.stringify(seen)})`;
    await snapshot(display.env, 'pending-dialog-timeout', TITLES.layout);
    throw error;
  }
}

/** The count on the floating window's "待处理" tab; null without a bubble. */
function floatingCount() {
  return app.execute('small', `const count = document.querySelector('.tab[data-tab="kf"] .semi-badge-count');
    return count ? count.textContent : null;`);
}

/** Whether the menu entry "待处理" carries its red dot. */
function menuDot() {
  return app.execute('layout', `const item = [...document.querySelectorAll('.ant-menu-item')]
      .find((node) => node.textContent.includes('待处理'));
    return item ? item.querySelector('.semi-badge-dot') !== null : null;`);
}

/** Colour of the pixel at (x, y) of the window's screenshot. */
async function pixel(picture, x, y) {
  return pixelAt(join(ARTIFACTS, picture), Math.round(x), Math.round(y));
}

const near = ([r, g, b], [R, G, B], tolerance = 10) =>
  Math.abs(r - R) <= tolerance && Math.abs(g - G) <= tolerance && Math.abs(b - B) <= tolerance;

describe('pending room events', { timeout: 300000 }, () => {
  const pushed = {};

  test('opens after login with the seven tabs, the search field and the empty state', async () => {
    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    await waitForViewable(display.env, TITLES.layout);
    await waitFor('"layout" on /pendingProcessing', async () =>
      (await app.execute('layout', 'return location.pathname;')) === '/pendingProcessing', { timeoutMs: 15000 });
    await waitFor('the seven tabs', async () => (await tabs(app, 'layout')).titles.length === TAB_NAMES.length,
      { timeoutMs: 15000 });
    assert.deepEqual(await tabs(app, 'layout'), { titles: TAB_NAMES, active: '全部待处理' });
    await element(app, 'layout', 'input[placeholder="请输入房间号查询"]');
    const tab = await waitFor('the empty state', async () => ((await shownTab())?.empty === '暂无内容' ? await shownTab() : false),
      { timeoutMs: 15000 });
    assert.deepEqual(tab.cards, []);
    assert.deepEqual(tab.pages, [], 'no pager without events');
    const picture = await rectOf('.semi-tabs-pane-active .semi-empty img');
    assert.ok(inside(picture), `the picture ${JSON.stringify(picture)} lies inside the window`);
    assert.deepEqual([picture.width, picture.height], [370, 199]);
    assert.ok(Object.values(await tabDots()).every((dot) => !dot), 'no tab has a dot');
    // As seen: the web view paints a while after the page is built, so the window is looked at
    // until the picture shows (the magnifier's dark blue handle, at 259,151 of the picture).
    await waitFor('the empty-state picture on the screen', async () => {
      const [, shot] = await snapshot(display.env, 'pending-empty', TITLES.layout);
      return near(await pixel(shot, picture.x + 259, picture.y + 151), [0x25, 0x63, 0xeb], 12);
    }, { timeoutMs: 15000, intervalMs: 500 });
  });

  test('pushed events show first in "全部待处理" and in their own tabs, in their colours, with the dots', async () => {
    pushed.checkout = (await service.pushEvent({ event_type: 0, room_code: '0301' })).event;
    pushed.late = (await service.pushEvent({ event_type: 2, room_code: '0502' })).event;
    pushed.needs = (await service.pushEvent({ event_type: 3, room_code: '0603', goods_name: '矿泉水', goods_num: 2 })).event;
    const all = await waitForCards((cards) => cards.length === 3, 'three cards');
    assert.deepEqual(all.cards.map((c) => [c.id, c.room, c.remind]), [
      [pushed.needs.id, '0603', '客需服务矿泉水x2'],
      [pushed.late.id, '0502', '延时退房'],
      [pushed.checkout.id, '0301', '退房'],
    ]);
    for (const card of all.cards) assert.match(card.time, /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
    assert.deepEqual(all.pages, ['1']);
    assert.deepEqual(await tabDots(), {
      全部待处理: true, 客需服务: true, 延时退房: true, 客房续住: false, 叫醒超时: false, 呼叫打扫: false, 退房: true,
    });

    // As seen: each card's bar in its type's colour, its background the type's tint over white.
    const geometry = await app.execute('layout', `return [...document.querySelectorAll('.semi-tabs-pane-active .card_main')].map((card) => {
        const r = card.getBoundingClientRect();
        const bar = card.querySelector('.card_l').getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height, barX: bar.x + bar.width / 2, innerWidth, innerHeight };
      });`);
    for (const card of geometry) {
      assert.ok(inside({ ...card }), `card ${JSON.stringify(card)} inside the window`);
      assert.deepEqual([Math.round(card.width), Math.round(card.height)], [257, 118]);
    }
    const expected = [
      { bar: [0x02, 0xa8, 0x70], tint: [230, 246, 241] }, // guest needs: rgba(0,168,112,0.1) over white
      { bar: [0x62, 0x36, 0xfc], tint: [244, 241, 255] }, // late check-out: rgba(98,54,255,0.07)
      { bar: [0xf8, 0x66, 0x01], tint: [255, 246, 240] }, // check-out: rgba(250,100,0,0.06)
    ];
    // The web view paints a while after the cards are built: the window is looked at until
    // every bar and background shows in its colour.
    let seen;
    try {
      await waitFor('the cards in their colours on the screen', async () => {
        const [, picture] = await snapshot(display.env, 'pending-three-cards', TITLES.layout);
        seen = [];
        for (const card of geometry) {
          // The bar's middle, and a spot right of the time above the buttons: only the background.
          seen.push({ bar: await pixel(picture, card.barX, card.y + card.height / 2),
                      tint: await pixel(picture, card.x + card.width - 4, card.y + card.height - 6) });
        }
        return seen.every((c, i) => near(c.bar, expected[i].bar) && near(c.tint, expected[i].tint, 4));
      }, { timeoutMs: 15000, intervalMs: 500 });
    } catch (error) {
      error.message += ` (colours seen: ${JSON.stringify(seen)}, expected: ${JSON.stringify(expected)})`;
      throw error;
    }

    // Every card lays out its rows alike, the goods of a guest-needs card included: the buttons
    // stand at the same place in each card.
    const buttons = await app.execute('layout', `return [...document.querySelectorAll('.semi-tabs-pane-active .card_main')].map((card) => {
        const c = card.getBoundingClientRect();
        return [...card.querySelectorAll('.card_btn button')].map((b) => {
          const r = b.getBoundingClientRect();
          return { text: b.textContent, dx: r.x - c.x, dy: r.y - c.y, height: r.height };
        });
      });`);
    for (const [i, card] of buttons.entries()) {
      assert.deepEqual(card.map((b) => b.text), ['拒绝', '受理']);
      for (const [j, button] of card.entries()) {
        const first = buttons[0][j];
        assert.ok(Math.abs(button.dy - first.dy) < 0.5 && Math.abs(button.dx - first.dx) < 0.5 && button.dy + button.height <= 118,
          `"${button.text}" of card ${i} at ${JSON.stringify(button)}, of card 0 at ${JSON.stringify(first)}`);
      }
    }

    await showTab('客需服务');
    const needs = await waitForCards((cards) => cards.length === 1, 'the guest-needs card');
    assert.equal(needs.cards[0].id, pushed.needs.id);
    await showTab('延时退房');
    assert.deepEqual((await waitForCards((cards) => cards.length === 1, 'the late check-out card')).cards[0].id, pushed.late.id);
    await showTab('叫醒超时');
    assert.equal((await shownTab()).empty, '暂无内容');
  });

  test('accepting a guest-needs event sends its id and result 1, removes its card and shows the message', async () => {
    await showTab('客需服务');
    await waitForCards((cards) => cards.length === 1, 'the guest-needs card');
    await click(app, 'layout', cardButton(pushed.needs.id, '受理'));
    const dialog = await waitForDialog();
    assert.equal(dialog.title, '确认受理?');
    assert.equal(dialog.body, '客需服务');
    assert.deepEqual(dialog.buttons, ['取消', '确认受理']);
    assert.ok(inside(dialog.rect) && Math.round(dialog.rect.width) === 400, `dialog ${JSON.stringify(dialog.rect)}`);
    const since = await lastSeq();
    await click(app, 'layout', dialogButton('确认受理'));
    await waitForToast(app, 'layout', '受理成功');
    const toast = await toastRect('受理成功');
    assert.ok(inside(toast), `the toast ${JSON.stringify(toast)} lies inside the window`);
    const [handled] = await appRequests('/reception/handleEvent', since);
    assert.equal(JSON.stringify(handled.body), JSON.stringify({ id: pushed.needs.id, result: 1 }));
    await waitForDialog(false);
    const tab = await waitForCards((cards) => cards.length === 0, 'the card to go');
    assert.equal(tab.empty, '暂无内容');
    await waitFor('the tab to lose its dot', async () => !(await tabDots())['客需服务'], { timeoutMs: 10000 });
    // The reload after the change is the whole pending list.
    const reloads = await appRequests('/reception/eventList', handled.seq);
    assert.ok(reloads.some((r) => r.raw_query === `is_handle=0&store_id=${DEMO.storeId}`), 'the pending list reloads');
    await snapshot(display.env, 'pending-accepted', TITLES.layout);
  });

  test('accepting a late check-out shows its payment; a failed accept shows the message and keeps the dialog', async () => {
    await showTab('延时退房');
    await waitForCards((cards) => cards.length === 1, 'the late check-out card');
    const since = await lastSeq();
    await click(app, 'layout', cardButton(pushed.late.id, '受理'));
    await waitForDialog();
    const panel = await waitFor('the payment record', async () => {
      const texts = await app.execute('layout', `return [...document.querySelectorAll('.event_handle_dialog .late_check_out span')]
        .map((s) => s.textContent);`);
      return texts.length === 5 && texts[0] !== '房间号：----------' ? texts : false;
    }, { timeoutMs: 10000 });
    assert.deepEqual(panel, ['房间号：0502', '延时时长：2 小时', '付款方式： Kestrova付款', '支付方式：微信支付', '支付金额：￥60.00']);
    await assertItemsInside();
    const [asked] = await appRequests('/reception/paidInfo', since);
    assert.deepEqual(asked.query, { order_id: String(pushed.late.connect_id) });
    await snapshot(display.env, 'pending-late-checkout', TITLES.layout);

    await service.admin('POST', 'fail', { path: '/reception/handleEvent', code: 50010, message: '事件服务忙' });
    const before = await lastSeq();
    await click(app, 'layout', dialogButton('确认受理'));
    await waitForToast(app, 'layout', '事件服务忙');
    assert.ok(inside(await toastRect('事件服务忙')), 'the error toast lies inside the window');
    assert.equal((await appRequests('/reception/handleEvent', before)).length, 1);
    const dialog = await openDialog();
    assert.ok(dialog && inside(dialog.rect), 'the dialog stays open');
    assert.equal(dialog.title, '确认受理?');
    assert.equal((await shownTab()).cards.length, 1, 'the card stays');
    await snapshot(display.env, 'pending-accept-failed', TITLES.layout);
    await click(app, 'layout', dialogButton('取消'));
    await waitForDialog(false);
  });

  test('a payment value longer than its item wraps inside it; accepting that late check-out removes its card', async () => {
    // An amount too long for one line of an item, with nowhere a line may break.
    const fee = '12345678901234567890.00';
    const long = (await service.pushEvent({ event_type: 2, room_code: '0503', order: { paid_fee: fee, payment_type: 1 } })).event;
    await showTab('延时退房');
    await waitForCards((cards) => cards.length === 2 && cards[0].id === long.id, 'the second late check-out first');
    await click(app, 'layout', cardButton(long.id, '受理'));
    await waitForDialog();
    const panel = await waitFor('its payment record', async () => {
      const texts = (await paymentItems()).map((item) => item.text);
      return texts[0] === '房间号：0503' ? texts : false;
    }, { timeoutMs: 10000 });
    assert.deepEqual(panel, ['房间号：0503', '延时时长：2 小时', '付款方式： Kestrova付款', '支付方式：支付宝支付', `支付金额：￥${fee}`]);
    await assertItemsInside();
    await snapshot(display.env, 'pending-late-checkout-long', TITLES.layout);
    const since = await lastSeq();
    await click(app, 'layout', dialogButton('确认受理'));
    await waitForToast(app, 'layout', '受理成功');
    const [handled] = await appRequests('/reception/handleEvent', since);
    assert.equal(JSON.stringify(handled.body), JSON.stringify({ id: long.id, result: 1 }));
    await waitForDialog(false);
    await waitForCards((cards) => cards.length === 1 && cards[0].id === pushed.late.id, 'the first late check-out alone');
  });

  test('refusing needs a reason of at most 10 characters, sent as typed', async () => {
    await showTab('退房');
    await waitForCards((cards) => cards.length === 1, 'the check-out card');
    await click(app, 'layout', cardButton(pushed.checkout.id, '拒绝'));
    const dialog = await waitForDialog();
    assert.equal(dialog.title, '拒绝受理');
    assert.deepEqual(dialog.buttons, ['取消', '发送给顾客']);
    const since = await lastSeq();
    await click(app, 'layout', dialogButton('发送给顾客'));
    await waitForToast(app, 'layout', '请输入拒绝受理原因');
    const area = await element(app, 'layout', '.event_handle_dialog textarea');
    await app.session.click(area);
    await app.session.sendKeys(area, '   ');
    await new Promise((resolve) => setTimeout(resolve, 300));
    await click(app, 'layout', dialogButton('发送给顾客'));
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.deepEqual(await appRequests('/reception/handleEvent', since), [], 'nothing is sent without a reason');

    // Three backspaces, then a reason longer than the area takes.
    await app.session.sendKeys(area, '\uE003\uE003\uE003Room is taken today');
    const typed = await app.execute('layout', `return document.querySelector('.event_handle_dialog textarea').value;`);
    assert.equal(typed, 'Room is ta', 'the area takes no eleventh character');
    const counter = await app.execute('layout', `const node = document.querySelector('.event_handle_dialog .semi-input-textarea-counter');
      return node ? node.textContent : null;`);
    assert.equal(counter, '10/10');
    await click(app, 'layout', dialogButton('发送给顾客'));
    await waitForToast(app, 'layout', '已拒绝受理');
    const [refused] = await appRequests('/reception/handleEvent', since);
    // Exactly these members (the host writes them in name order).
    assert.equal(JSON.stringify(refused.body), JSON.stringify({ id: pushed.checkout.id, reason: 'Room is ta', result: 0 }));
    await waitForCards((cards) => cards.length === 0, 'the refused card to go');
  });

  test('a room search narrows the list on Enter; the clear button alone loads nothing; Enter on the empty field shows all', async () => {
    await showTab('全部待处理');
    await service.pushEvent({ event_type: 5, room_code: '0801' });
    await service.pushEvent({ event_type: 4, room_code: '0802' });
    await waitForCards((cards) => cards.length === 3, 'three cards');
    const field = await element(app, 'layout', 'input[placeholder="请输入房间号查询"]');
    let since = await lastSeq();
    await app.session.click(field);
    await app.session.sendKeys(field, '0802\uE007');
    await waitForCards((cards) => cards.length === 1 && cards[0].room === '0802', 'the searched room alone');
    const searches = await appRequests('/reception/eventList', since);
    assert.equal(searches[0].raw_query, `is_handle=0&store_id=${DEMO.storeId}&room_code=0802`);

    since = await lastSeq();
    await click(app, 'layout', '.pending_search .semi-input-clearbtn');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await app.execute('layout', 'return document.querySelector(".pending_search input").value;'), '');
    assert.deepEqual(await appRequests('/reception/eventList', since), [], 'the clear button loads nothing');
    assert.equal((await shownTab()).cards.length, 1);

    await app.session.click(field);
    await app.session.sendKeys(field, '\uE007');
    await waitForCards((cards) => cards.length === 3, 'every pending event again');
    const [all] = await appRequests('/reception/eventList', since);
    assert.equal(all.raw_query, `is_handle=0&store_id=${DEMO.storeId}`);
  });

  test('losing the channel shows the network warning; its return reloads the list', async () => {
    const since = await lastSeq();
    await service.admin('POST', 'ws-drop', { mode: 'close' });
    await waitForToast(app, 'layout', '网络不可用,请检查你的网络设置');
    const toast = await toastRect('网络不可用,请检查你的网络设置');
    assert.ok(inside(toast), `the warning ${JSON.stringify(toast)} lies inside the window`);
    await snapshot(display.env, 'pending-network-down', TITLES.layout);
    // The client tries again after 10 s; the opening reloads the whole list.
    const reload = await waitFor('the reload after the channel returns', async () => {
      const list = await appRequests('/reception/eventList', since);
      return list.length > 0 ? list : false;
    }, { timeoutMs: 30000 });
    assert.equal(reload[0].raw_query, `is_handle=0&store_id=${DEMO.storeId}`);
    await waitForCards((cards) => cards.length === 3, 'the cards after the reload');
  });

  test('"拒绝" in "全部待处理" marks every event read before the dialog opens; 取消 keeps the mark', async () => {
    // The search field leaving the focus searches (reloading the count); let that happen first.
    const before = await lastSeq();
    const focused = await app.execute('layout', `const field = document.querySelector('.pending_search input');
      if (document.activeElement !== field) return false;
      field.blur();
      return true;`);
    if (focused) {
      await waitFor('the search on leaving the field', async () => (await appRequests('/reception/eventList', before)).length > 0,
        { timeoutMs: 10000 });
    }
    const tab = await waitForCards((cards) => cards.length === 3, 'three cards');
    await waitFor('the badge to count the three pending events', async () => (await floatingCount()) === '3', { timeoutMs: 10000 });
    assert.equal(await menuDot(), true);
    const since = await lastSeq();
    await click(app, 'layout', cardButton(tab.cards[0].id, '拒绝'));
    await waitForDialog();
    await waitFor('the badge and the menu dot to clear', async () =>
      (await floatingCount()) === null && (await menuDot()) === false, { timeoutMs: 10000 });
    await click(app, 'layout', dialogButton('取消'));
    await waitForDialog(false);
    assert.deepEqual(await appRequests('/reception/handleEvent', since), [], '取消 sends nothing');
    assert.equal(await floatingCount(), null, 'the read mark stays');
    assert.equal((await shownTab()).cards.length, 3, 'the events stay pending');
  });
});
