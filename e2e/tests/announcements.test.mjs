// Announcements in the real host against devservice: the list with its dots, creating one for
// rooms of a floor (devservice receives the body in its order), a failed save that keeps the
// editor and its input, editing, publishing and taking down.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Stage } from '../lib/stage.mjs';
import { run, waitFor } from '../lib/processes.mjs';
import { DEMO, TITLES, click, element, gone, snapshot, viewableWindows } from '../lib/pages.mjs';
import { animationsDone, answerPopconfirm, headerTitleOffsets, tableRows, waitForToast } from '../lib/semi.mjs';
import { GREEN, PALE_GREY, YELLOW, colorsPainted, logIn, near, openFloor, openMenu, roomBox } from '../lib/layout.mjs';

let display;
let service;
let app;
let view; // the service as the test itself reads it

const stage = new Stage('announcements');
before(async () => {
  ({ service, view, display, app } = await stage.start({ view: true }));
});

after(() => stage.stop());

const notices = async () => (await view.api('GET', `/app/noticeList?page=1&limit=100&store_id=${DEMO.storeId}`)).data.data;

const rows = () => tableRows(app, 'layout', '.notice_table_back');
async function waitForRows(predicate, what) {
  return waitFor(what, async () => {
    const shown = await rows();
    return shown && predicate(shown) ? shown : false;
  }, { timeoutMs: 10000 });
}

const has = (name) => `contains(concat(" ", normalize-space(@class), " "), " ${name} ")`;
const rowWith = (title) => `//*[${has('notice_table_back')}]//tr[${has('semi-table-row')}][td[1][normalize-space(.)="${title}"]]`;
const editor = `//*[${has('notice_editor')}]`;

function dotOf(title) {
  return app.execute('layout', `const row = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
    row.scrollIntoView({ block: 'center' });
    const r = row.querySelector('.status_cell svg').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`, [rowWith(title)]);
}

/** The rooms ticked in the editor's open panels. */
const ticked = () => app.execute('layout', `return [...document.querySelectorAll('.notice_editor .semi-collapse-content .semi-checkbox-checked')]
  .map((n) => n.textContent.trim());`);

/** Replaces the text of the editor's field with the placeholder `placeholder`, as a person types. */
async function retype(placeholder, text) {
  const id = await element(app, 'layout', `${editor}//*[@placeholder="${placeholder}"]`);
  await app.session.click(id);
  await app.session.sendKeys(id, '\uE009a\uE000\uE003'); // select all, delete
  await app.session.sendKeys(id, text);
}
const fieldValue = (placeholder) => app.execute('layout',
  'return document.querySelector(`.notice_editor [placeholder="${arguments[0]}"]`).value;', [placeholder]);
const editorTitle = () => app.execute('layout', 'return document.querySelector(".notice_editor .semi-modal-title")?.textContent ?? null;');

/** A real mouse click through the X server at page point (x, y) of the main window. */
async function clickPagePoint(x, y) {
  const [win] = await viewableWindows(display.env, TITLES.layout);
  await run('xdotool', ['mousemove', '--sync', String(win.x + x), String(win.y + y), 'click', '1'], { env: display.env });
}

/** Whether the editor's box is drawn (not closed nor fading out). */
const editorShown = () => app.execute('layout', `const box = document.querySelector('.notice_editor .semi-modal-content');
  return !!box && box.offsetWidth > 0 && !box.className.includes('animate-hide');`);

async function save() {
  await click(app, 'layout', `${editor}//*[${has('semi-modal-footer')}]//button[normalize-space(.)="确定"]`);
}

describe('announcements', { timeout: 300000 }, () => {
  test('the list: titles, states with their dots, contents and what each row offers', async () => {
    await logIn(app, display, service);
    await openMenu(app, '公告推送', '/announcementPush');
    const shown = await waitForRows((r) => r.length === 4, 'the four demo announcements');
    assert.deepEqual(shown.map((r) => [r[0], r[1], r[3]]), [
      ['圣诞晚宴预订', '待发布', '编辑发布'],
      ['五楼安静提示', '待发布', '编辑发布'],
      ['泳池维护通知', '已下架', '----------'],
      ['早餐时间调整', '发布中', '编辑下架'],
    ]);
    for (const { title, off } of await headerTitleOffsets(app, 'layout', '.notice_table_back')) {
      assert.ok(Math.abs(off) <= 3, `"${title}" centred in its header cell: ${off} px off`);
    }
    const seen = await colorsPainted(display, 'announcements-list', await Promise.all(['圣诞晚宴预订', '泳池维护通知', '早餐时间调整'].map(dotOf)),
      [YELLOW, PALE_GREY, GREEN]);
    assert.ok(near(seen[0], YELLOW), `待发布 dot ${seen[0]}`);
    assert.ok(near(seen[1], PALE_GREY), `已下架 (released before) dot ${seen[1]}`);
    assert.ok(near(seen[2], GREEN), `发布中 dot ${seen[2]}`);
  });

  test('the editor: a click on the mask leaves it open with its input, Esc closes it, and it opens afresh', async () => {
    await click(app, 'layout', '//button[normalize-space(.)="发布公告"]');
    await waitFor('the editor', async () => (await editorTitle()) === '创建公告', { timeoutMs: 10000 });
    await retype('请输入公告标题', '草稿');
    // The sidebar's middle lies under the mask, well away from the dialog.
    await clickPagePoint(60, 600);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await editorShown(), true, 'a click on the mask does not close the editor');
    assert.equal(await fieldValue('请输入公告标题'), '草稿');

    const title = await element(app, 'layout', `${editor}//*[@placeholder="请输入公告标题"]`);
    await app.session.sendKeys(title, '\uE00C'); // Esc
    await gone(app, 'layout', `${editor}//*[${has('semi-modal-content')}][not(contains(@class, "animate-hide"))]`);
    await waitFor('the editor closed', async () => !(await editorShown()), { timeoutMs: 5000 });

    await click(app, 'layout', '//button[normalize-space(.)="发布公告"]');
    await waitFor('the editor again', async () => (await editorTitle()) === '创建公告', { timeoutMs: 10000 });
    assert.equal(await fieldValue('请输入公告标题'), '', 'each opening starts empty');
    await app.session.sendKeys(await element(app, 'layout', `${editor}//*[@placeholder="请输入公告标题"]`), '\uE00C');
    await waitFor('the editor closed again', async () => !(await editorShown()), { timeoutMs: 5000 });
  });

  test('creating one for two rooms of a floor: the editor, its 500-character limit and the body devservice receives', async () => {
    await click(app, 'layout', '//button[normalize-space(.)="发布公告"]');
    await waitFor('the editor', async () => (await editorTitle()) === '创建公告', { timeoutMs: 10000 });
    await animationsDone(app, 'layout');
    // offsetWidth: the opening animation scales the dialog for a moment.
    const size = await app.execute('layout', `return { width: document.querySelector('.notice_editor .semi-modal-content').offsetWidth, innerWidth };`);
    assert.ok(Math.abs(size.width - size.innerWidth * 0.65) <= 2, `65 % of the window wide: ${size.width} of ${size.innerWidth}`);

    await retype('请输入公告内容', '长'.repeat(501));
    assert.equal((await fieldValue('请输入公告内容')).length, 500, 'the 501st character cannot be typed');
    await retype('请输入公告内容', '明日 9:00-11:00 停水，请提前储水。');
    await retype('请输入公告标题', '停水通知');
    await openFloor(app, '5', editor);
    await click(app, 'layout', roomBox('0503', editor));
    await click(app, 'layout', roomBox('0501', editor));
    await snapshot(display.env, 'announcements-create', TITLES.layout);

    const since = await view.lastSeq();
    await save();
    // (The host writes JSON bodies with their members in name order; the page's order is a unit test's.)
    const sent = await view.requestTo('/app/addNotice', since);
    await waitForToast(app, 'layout', '添加成功');
    assert.deepEqual(sent.body, {
      user_id: 'staff-7f3a9c21',
      store_id: DEMO.storeId,
      title: '停水通知',
      content: '明日 9:00-11:00 停水，请提前储水。',
      is_release: 0,
      room_info: [view.roomOf('0501'), view.roomOf('0503')],
    });
    await waitForRows((r) => r[0][0] === '停水通知' && r[0][1] === '待发布', 'the new announcement on top');
    await gone(app, 'layout', `${editor}//*[${has('semi-modal-content')}][not(contains(@class, "animate-hide"))]`);
  });

  test('a failed save shows the service\'s message and keeps the editor open with its input; the retry edits', async () => {
    const created = (await notices()).find((n) => n.title === '停水通知');
    await click(app, 'layout', `${rowWith('停水通知')}//button[normalize-space(.)="编辑"]`);
    await waitFor('the editor of the announcement', async () => (await editorTitle()) === '编辑公告', { timeoutMs: 10000 });
    // A click while the dialog still grows in lands beside its target on a slow machine.
    await animationsDone(app, 'layout');
    assert.equal(await fieldValue('请输入公告标题'), '停水通知');
    await openFloor(app, '5', editor);
    assert.deepEqual(await ticked(), ['0501', '0503']);
    await click(app, 'layout', roomBox('0503', editor));
    await openFloor(app, '3', editor);
    await click(app, 'layout', roomBox('0302', editor));
    await retype('请输入公告标题', '停水通知（更新）');

    await service.admin('POST', 'fail', { path: '/app/updateNotice', code: 50010, message: '公告服务繁忙' });
    let since = await view.lastSeq();
    await save();
    await waitForToast(app, 'layout', '公告服务繁忙');
    assert.equal(await editorTitle(), '编辑公告', 'the editor stays open');
    assert.equal(await fieldValue('请输入公告标题'), '停水通知（更新）');
    assert.deepEqual(await ticked(), ['0302', '0501']);
    await snapshot(display.env, 'announcements-failed-save', TITLES.layout);
    assert.equal((await view.appRequests('/app/updateNotice', since)).length, 1);

    since = await view.lastSeq();
    await save();
    const sent = await view.requestTo('/app/updateNotice', since);
    await waitForToast(app, 'layout', '修改成功');
    assert.deepEqual(sent.body, {
      user_id: 'staff-7f3a9c21',
      store_id: DEMO.storeId,
      title: '停水通知（更新）',
      content: '明日 9:00-11:00 停水，请提前储水。',
      is_release: 0,
      room_info: [view.roomOf('0302'), view.roomOf('0501')],
      id: created.id,
    });
    await waitForRows((r) => r[0][0] === '停水通知（更新）', 'the edited title');
  });

  test('publishing and taking down, each asked first; dismissing warns "已取消！"', async () => {
    const title = '停水通知（更新）';
    const { id } = (await notices()).find((n) => n.title === title);
    let since = await view.lastSeq();
    assert.equal(await answerPopconfirm(app, 'layout', `${rowWith(title)}//button[normalize-space(.)="发布"]`, 'cancel'), '确定是否要发布该公告？');
    await waitForToast(app, 'layout', '已取消！');
    assert.deepEqual(await view.appRequests('/app/releaseNotice', since), []);
    await gone(app, 'layout', '.semi-popconfirm');

    since = await view.lastSeq();
    await answerPopconfirm(app, 'layout', `${rowWith(title)}//button[normalize-space(.)="发布"]`, 'confirm');
    assert.deepEqual((await view.requestTo('/app/releaseNotice', since)).body, { id });
    await waitForToast(app, 'layout', '发布成功');
    await waitForRows((r) => r[0][1] === '发布中' && r[0][3] === '编辑下架', 'released');
    await gone(app, 'layout', '.semi-popconfirm');

    since = await view.lastSeq();
    assert.equal(await answerPopconfirm(app, 'layout', `${rowWith(title)}//button[normalize-space(.)="下架"]`, 'confirm'), '确定是否要下架该公告？');
    assert.deepEqual((await view.requestTo('/app/offNotice', since)).body, { id });
    await waitForToast(app, 'layout', '下架成功');
    assert.equal((await view.appRequests('/app/offNotice', since)).length, 1);
    await waitForRows((r) => r[0][1] === '已下架' && r[0][3] === '----------', 'taken down');
    await snapshot(display.env, 'announcements-taken-down', TITLES.layout);
  });
});
