// The guest-room complaints page in the real host against devservice: the table from the window's
// complaint store, a pushed complaint on top without a reload, its recording playing in the web
// view, handling it (what the service receives) and its details.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { ARTIFACTS } from '../lib/app.mjs';
import { DevService } from '../lib/devservice.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { pixelAt } from '../lib/x11.mjs';
import { DEMO, TITLES, click, clickLoginButton, fillLoginForm, snapshot, waitForViewable } from '../lib/pages.mjs';
import { pager, tableHeader, tableRows, waitForToast } from '../lib/semi.mjs';

const DEFAULT_REPLY = '已收到您的反馈，我们将尽快解决您的投诉。';

let display;
let service;
let app;
let headers; // the test's own login, to count what the service holds

const stage = new Stage('complaints');
before(async () => {
  ({ service, display, app, view: { headers } } = await stage.start({ view: true }));
});

after(() => stage.stop());

const lastSeq = async () => Math.max(0, ...(await service.requests()).map((r) => r.seq));

async function appRequests(path, since) {
  return (await service.requests({ path, since })).filter((r) => !DevService.isOwnRequest(r));
}

const rowsShown = () => tableRows(app, 'layout', '.complaint_table');

async function waitForRows(predicate, what) {
  return waitFor(what, async () => {
    const rows = await rowsShown();
    return rows && predicate(rows) ? rows : false;
  }, { timeoutMs: 15000 });
}

/** XPath of a button in the table row whose first cell reads `room`. */
const rowButton = (room, text) =>
  `//*[contains(@class, "complaint_table")]//tr[contains(@class, "semi-table-row")][td[1][normalize-space(.)="${room}"]]//button[normalize-space(.)="${text}"]`;

/** XPath of the recording's bubble in the row whose first cell reads `room`. */
const rowBubble = (room) =>
  `//*[contains(@class, "complaint_table")]//tr[contains(@class, "semi-table-row")][td[1][normalize-space(.)="${room}"]]//*[contains(@class, "voice")]`;

/** The row of `room`: its index in the table, and its bubble's and audio element's state. */
function bubbleOf(room) {
  return app.execute('layout', `const rows = [...document.querySelectorAll('.complaint_table .semi-table-tbody .semi-table-row')];
    const row = rows.find((r) => r.querySelector('.semi-table-row-cell').textContent.trim() === arguments[0]);
    if (!row) return null;
    const audio = row.querySelector('audio');
    const bubble = row.querySelector('.voice');
    bubble.scrollIntoView({ block: 'center' });
    const r = bubble.getBoundingClientRect();
    const wave = bubble.querySelector('.audio_bg');
    return { text: bubble.textContent, src: audio.getAttribute('src'), paused: audio.paused, time: audio.currentTime,
             duration: Number.isFinite(audio.duration) ? audio.duration : String(audio.duration), error: audio.error ? audio.error.code : null, readyState: audio.readyState,
             wave: wave.className, animation: getComputedStyle(wave).animationName,
             rect: { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight } };`, [room]);
}

/** The shown dialog of class `css`, once its opening animation has ended. */
function openDialog(css) {
  // A closed dialog may stay in the document, hidden: only a dialog with a size is shown.
  return app.execute('layout', `const content = [...document.querySelectorAll(arguments[0] + ' .semi-modal-content')]
      .find((node) => !node.classList.contains('semi-modal-content-animate-hide') && node.getBoundingClientRect().width > 0);
    if (!content || content.getAnimations({ subtree: true }).length > 0) return null;
    const r = content.closest('.semi-modal').getBoundingClientRect();
    return { title: content.querySelector('.semi-modal-title').textContent,
             texts: [...content.querySelectorAll('.details_content p')].map((p) => p.textContent),
             note: content.querySelector('textarea') ? content.querySelector('textarea').value : null,
             buttons: [...content.querySelectorAll('.semi-modal-footer button')].map((b) => b.textContent),
             rect: { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight } };`, [css]);
}

async function waitForDialog(css, open = true) {
  return waitFor(open ? `the dialog ${css}` : `the dialog ${css} to close`, async () => {
    if (open) return (await openDialog(css)) ?? false;
    // Neither the box nor the mask (which would take the next click) lies over the page.
    const shown = await app.execute('layout', `return [...document.querySelectorAll(arguments[0] + ' .semi-modal-content, ' + arguments[0] + ' .semi-modal-mask')]
      .filter((node) => node.getBoundingClientRect().width > 0).length;`, [css]);
    return shown === 0;
  }, { timeoutMs: 10000 });
}

const inside = (r) => r && r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= r.innerWidth && r.y + r.height <= r.innerHeight;
const near = ([r, g, b], [R, G, B], tolerance = 12) =>
  Math.abs(r - R) <= tolerance && Math.abs(g - G) <= tolerance && Math.abs(b - B) <= tolerance;

describe('guest-room complaints', { timeout: 300000 }, () => {
  let pushed;

  test('opens from the menu on page 1 with the columns, the states and 处理投诉 on pending rows only', async () => {
    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    await waitForViewable(display.env, TITLES.layout);
    const since = await lastSeq();
    await click(app, 'layout', '//li[contains(@class, "ant-menu-item")][contains(normalize-space(.), "客房投诉")]');
    const rows = await waitForRows((r) => r.length === 5, 'the five demo complaints');
    assert.deepEqual(await tableHeader(app, 'layout', '.complaint_table'),
      ['房间号', '投诉编号', '投诉时间', '状态', '投诉内容', '投诉录音', '操作']);
    assert.deepEqual(rows.map((r) => [r[0], r[3], r[6]]), [
      ['0303', '待处理', '处理投诉详情'],
      ['0506', '待处理', '处理投诉详情'],
      ['0602', '已受理', '详情'],
      ['0805', '已处理', '详情'],
      ['0307', '拒绝处理', '详情'],
    ]);
    for (const row of rows) assert.match(row[2], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
    const [first] = await appRequests('/reception/complain/get_list', since);
    assert.equal(first.raw_query, `page=1&limit=10&store_id=${DEMO.storeId}`);
    assert.deepEqual(await pager(app, 'layout'), { page: 1, size: '每页条数：10', total: '总条数：5' });

    // As seen: the pending dot yellow, a handled one pale grey (#333333 at 20 % over white).
    const dots = await app.execute('layout', `return [...document.querySelectorAll('.complaint_table .semi-table-tbody .status_cell svg')]
      .map((svg) => { const r = svg.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });`);
    const [, picture] = await snapshot(display.env, 'complaints-page', TITLES.layout);
    const colour = (i) => pixelAt(join(ARTIFACTS, picture), Math.round(dots[i].x), Math.round(dots[i].y));
    assert.ok(near(await colour(0), [0xf9, 0xc8, 0x40]), `pending dot ${await colour(0)}`);
    assert.ok(near(await colour(3), [214, 214, 214]), `handled dot ${await colour(3)}`);
  });

  test('a pushed complaint shows on top at once, without a reload and without changing the total', async () => {
    const since = await lastSeq();
    ({ complaint: pushed } = await service.admin('POST', 'push-complaint',
      { room_code: '0808', complain_info: '隔壁装修噪音很大。', voice_seconds: 2.3 }));
    const rows = await waitForRows((r) => r.length === 6 && r[0][0] === '0808', 'the pushed complaint on top');
    assert.deepEqual(rows[0].slice(0, 5), ['0808', pushed.complain_no, rows[0][2], '待处理', '隔壁装修噪音很大。']);
    assert.deepEqual(await appRequests('/reception/complain/get_list', since), [], 'no reload');
    assert.equal((await pager(app, 'layout')).total, '总条数：5');
    await waitFor('the menu dot', () => app.execute('layout', `const item = [...document.querySelectorAll('.ant-menu-item')]
      .find((node) => node.textContent.includes('客房投诉'));
      return item.querySelector('.semi-badge-dot') !== null;`), { timeoutMs: 5000 });
  });

  test('the recording plays in the web view: its length rounded up, the audio playing, the wave moving', async () => {
    // The recordings come from the stand-in over HTTPS with the build's test CA, which the web
    // view trusts for the stand-in's host only.
    await app.switchTo(app.handleOf('layout'));
    const reach = await app.session.executeAsync(`const done = arguments[1];
      fetch(arguments[0]).then((r) => done({ status: r.status }), (e) => done({ failed: String(e) }));`, [pushed.complain_voice], 15000);
    assert.deepEqual(reach, { status: 200 }, `the page reaches the recording ${pushed.complain_voice}`);
    const [room, other] = ['0808', '0303'];

    const loaded = await waitFor('the recording to load', async () => {
      const state = await bubbleOf(room);
      if (state?.error != null) throw new Error(`the audio element failed (MediaError ${state.error}) for ${state.src.slice(0, 80)}`);
      return state?.text === "3''" ? state : false;
    }, { timeoutMs: 20000 });
    assert.equal(loaded.src, pushed.complain_voice);
    assert.ok(Math.abs(loaded.duration - 2.3) < 0.05, `duration ${loaded.duration}`);
    assert.equal(loaded.wave, 'audio_bg');
    assert.equal(loaded.animation, 'none');

    await click(app, 'layout', rowBubble(room));
    const playing = await waitFor('the recording to play', async () => {
      const state = await bubbleOf(room);
      return !state.paused && state.time > 0.2 ? state : false;
    }, { timeoutMs: 10000, intervalMs: 50 });
    assert.equal(playing.wave, 'audio_bg voicePlay');
    assert.equal(playing.animation, 'voicePlay');
    // Another row's bubble plays at the same time, on its own.
    await click(app, 'layout', rowBubble(other));
    await waitFor('both recordings playing', async () => {
      const [a, b] = [await bubbleOf(room), await bubbleOf(other)];
      return !a.paused && !b.paused;
    }, { timeoutMs: 10000, intervalMs: 50 });

    // As seen: the blue bubble with its white length.
    const state = await bubbleOf(room);
    assert.ok(inside(state.rect), `bubble ${JSON.stringify(state.rect)}`);
    assert.deepEqual([Math.round(state.rect.width), Math.round(state.rect.height)], [75, 35]);
    const [, picture] = await snapshot(display.env, 'complaints-playing', TITLES.layout);
    const blue = await pixelAt(join(ARTIFACTS, picture), Math.round(state.rect.x + state.rect.width - 4), Math.round(state.rect.y + state.rect.height - 4));
    assert.ok(near(blue, [0x16, 0x77, 0xff]), `bubble colour ${blue}`);

    // A click while playing pauses that bubble alone; the end of playback stops the other's wave.
    await click(app, 'layout', rowBubble(room));
    await waitFor('the first recording paused', async () => {
      const [a, b] = [await bubbleOf(room), await bubbleOf(other)];
      return a.paused && a.wave === 'audio_bg' && (b.wave === 'audio_bg voicePlay' || b.paused) ? true : false;
    }, { timeoutMs: 5000, intervalMs: 50 });
    await waitFor('the other recording to end', async () => {
      const b = await bubbleOf(other);
      return b.paused && b.wave === 'audio_bg';
    }, { timeoutMs: 15000 });
  });

  test('handling with the default reply sends reply 0, closes, reloads page 1 and says 处理成功', async () => {
    await click(app, 'layout', rowButton('0808', '处理投诉'));
    const dialog = await waitForDialog('.complaint_handle_dialog');
    assert.equal(dialog.title, '处理投诉');
    assert.equal(dialog.note, DEFAULT_REPLY);
    assert.deepEqual(dialog.buttons, ['取消', '确定']);
    assert.ok(inside(dialog.rect), `dialog ${JSON.stringify(dialog.rect)}`);
    const width = await app.execute('layout', 'return innerWidth;');
    assert.ok(Math.abs(dialog.rect.width - width * 0.35) < 2, `35 % of the window: ${dialog.rect.width} of ${width}`);
    await snapshot(display.env, 'complaints-handle', TITLES.layout);

    const since = await lastSeq();
    await click(app, 'layout', '//*[contains(@class, "complaint_handle_dialog")]//button[normalize-space(.)="确定"]');
    await waitForToast(app, 'layout', '处理成功');
    const [handled] = await appRequests('/reception/complain/handle', since);
    assert.equal(JSON.stringify(handled.body),
      JSON.stringify({ id: pushed.id, reason: DEFAULT_REPLY, reply: 0, result: 1, store_id: DEMO.storeId }));
    await waitForDialog('.complaint_handle_dialog', false);
    const rows = await waitForRows((r) => r.some((row) => row[0] === '0808' && row[3] === '已处理'), 'the handled complaint');
    assert.equal(rows.find((row) => row[0] === '0808')[6], '详情');
    const reloads = await appRequests('/reception/complain/get_list', since);
    assert.equal(reloads[0].raw_query, `page=1&limit=10&store_id=${DEMO.storeId}`);
    const { total } = (await service.call('GET', `/reception/complain/get_list?page=1&limit=1&store_id=${DEMO.storeId}`,
      { headers })).envelope.data;
    assert.equal((await pager(app, 'layout')).total, `总条数：${total}`);
  });

  test('the details show the handled complaint; 取消 closes them', async () => {
    await click(app, 'layout', rowButton('0808', '详情'));
    const dialog = await waitFor('the details', async () => {
      const d = await openDialog('.complaint_detail_dialog');
      return d && d.texts[0] !== '编号：----' ? d : false;
    }, { timeoutMs: 10000 });
    assert.equal(dialog.title, '查看详情');
    assert.deepEqual(dialog.buttons, ['取消']);
    assert.equal(dialog.texts.length, 6);
    assert.deepEqual([dialog.texts[0], dialog.texts[1], dialog.texts[3], dialog.texts[5]],
      [`编号：${pushed.complain_no}`, '房间号：0808', '投诉状态：已处理', `备注：${DEFAULT_REPLY}`]);
    assert.match(dialog.texts[2], /^投诉时间：\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
    assert.match(dialog.texts[4], /^处理时间：\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
    await snapshot(display.env, 'complaints-details', TITLES.layout);
    await click(app, 'layout', '//*[contains(@class, "complaint_detail_dialog")]//button[normalize-space(.)="取消"]');
    await waitForDialog('.complaint_detail_dialog', false);
  });
});
