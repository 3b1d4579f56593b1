// Check-ins and units in the real host against devservice: a unit's guests checked into two rooms
// and one of them cancelled; a unit made with a picture and switched to a generated 3 MB video,
// both uploaded from the web view straight to the stand-in storage (progress watched on screen,
// the stored bytes compared with the files), the saved addresses at the CDN origin, the preview
// window showing the picture; an upload the storage refuses.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ARTIFACTS } from '../lib/app.mjs';
import { DevService, DEVSERVICE } from '../lib/devservice.mjs';
import { Stage } from '../lib/stage.mjs';
import { waitFor } from '../lib/processes.mjs';
import { managedWindows, pixelAt, screenshot } from '../lib/x11.mjs';
import { DEMO, TITLES, click, clickLoginButton, element, fillLoginForm, snapshot, waitForViewable } from '../lib/pages.mjs';
import { animationsDone, answerPopconfirm, chooseTab, closePopups, fieldCss, tableRows, waitForToast } from '../lib/semi.mjs';
import { png_picture, mp4_stand_in } from '../../devservice/src/media.mjs';

const CDN = `https://${DEVSERVICE.host}:${DEVSERVICE.cdnPort}`;
const PICTURE_COLOUR = [214, 40, 132];

let display;
let service;
let app;
let headers; // the test's own login, to read what the service holds
let files;

const stage = new Stage('checkin-units');
before(async () => {
  // The files a person picks: a picture of one strong colour, and a 3 MB video.
  files = {
    picture: join(ARTIFACTS, '欢迎 lobby.png'),
    video: join(ARTIFACTS, 'welcome.mp4'),
  };
  writeFileSync(files.picture, png_picture({ width: 320, height: 180, top: PICTURE_COLOUR, bottom: PICTURE_COLOUR }));
  writeFileSync(files.video, mp4_stand_in(3 * 1024 * 1024));
  ({ service, display, app, view: { headers } } = await stage.start({ view: true }));
});

after(() => stage.stop());

const sha256 = (buffer) => createHash('sha256').update(buffer).digest('hex');
const pathOf = (label) => app.execute(label, 'return location.pathname;');
const lastSeq = async () => Math.max(0, ...(await service.requests()).map((r) => r.seq));
const appRequests = async (path, since) => (await service.requests({ path, since })).filter((r) => !DevService.isOwnRequest(r));

async function onlyRequest(path, since) {
  const [first] = await waitFor(`a request to ${path}`, async () => {
    const list = await appRequests(path, since);
    return list.length > 0 ? list : false;
  }, { timeoutMs: 15000 });
  await new Promise((resolve) => setTimeout(resolve, 800));
  assert.equal((await appRequests(path, since)).length, 1, `one request to ${path}`);
  return first;
}

/** The rectangle of the last element matching `css`, in CSS pixels, with the window's size. */
function rectOf(css) {
  return app.execute('layout', `const all = document.querySelectorAll(arguments[0]);
    const node = all[all.length - 1];
    if (!node) return null;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [css]);
}

/** A toast reading `text` is on screen: inside the window, with a size. */
async function seeToast(text) {
  try {
    await waitForToast(app, 'layout', text);
  } catch (error) {
    await snapshot(display.env, `missing-toast-${text}`, TITLES.layout);
    const dialogs = await app.execute('layout', `return [...document.querySelectorAll('.semi-modal-content, [class*="toast"]')].map((n) => n.className + ': ' + n.textContent);`);
    error.message += ` (dialogs: ${JSON.stringify(dialogs)})`;
    throw error;
  }
  // It slides in from the top edge: wait until it has arrived inside the window.
  await waitFor(`the toast "${text}" inside the window`, async () => {
    const rect = await app.execute('layout', `const node = [...document.querySelectorAll('.semi-toast-content')]
        .find((n) => n.textContent.trim() === arguments[0]);
      if (!node) return null;
      const r = node.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, innerWidth, innerHeight };`, [text]);
    return rect && rect.width > 40 && rect.height > 20 && rect.x >= 0 && rect.y >= 0
      && rect.x + rect.width <= rect.innerWidth && rect.y + rect.height <= rect.innerHeight ? rect : false;
  }, { timeoutMs: 3000 });
}

async function chooseIn(scope, field, text) {
  await click(app, 'layout', `${scope} ${fieldCss(field)} .semi-select`);
  // A click on an option of a list still sliding in may be lost.
  await animationsDone(app, 'layout');
  await click(app, 'layout', `//*[contains(concat(' ', normalize-space(@class), ' '), ' semi-select-option ') and normalize-space(.)='${text}']`);
  await waitFor('the options closed', () => app.execute('layout',
    `return ![...document.querySelectorAll('.semi-select-option')].some((n) => n.getBoundingClientRect().height > 0);`), { timeoutMs: 5000 });
}

/** A click on an element found before, tried again while a closing dropdown still covers it. */
async function clickId(id) {
  const deadline = Date.now() + 5000;
  for (;;) {
    try {
      await app.session.click(id);
      return;
    } catch (error) {
      if (error.error !== 'element click intercepted' || Date.now() > deadline) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function typeInto(css, text) {
  const id = await element(app, 'layout', css);
  await clickId(id);
  await app.session.sendKeys(id, text);
}

/** Types the two ends of the date range `field` inside `scope`, then closes the picker. */
async function typeRangeIn(scope, field, start, end) {
  const inputs = `${scope} ${fieldCss(field)} .semi-datepicker-range-input input`;
  await click(app, 'layout', `${scope} ${fieldCss(field)} .semi-datepicker-range-input`);
  const ids = await waitFor(`the two inputs of ${field}`, async () => {
    const found = await app.session.findElements(inputs);
    return found.length === 2 ? found : false;
  }, { timeoutMs: 5000 });
  for (const [id, text] of [[ids[0], start], [ids[1], end]]) {
    await clickId(id);
    await app.session.sendKeys(id, text);
  }
  await app.session.sendKeys(ids[1], '\uE007');
  await closePopups(app, 'layout');
  await waitFor('the date panel closed', () => app.execute('layout',
    `return ![...document.querySelectorAll('.semi-datepicker-month-grid')].some((n) => n.getBoundingClientRect().height > 0);`),
  { timeoutMs: 5000 });
  return app.execute('layout', `return [...document.querySelectorAll(arguments[0])].map((input) => input.value);`, [inputs]);
}

/** Lets an opening dialog or a closing dropdown finish its animation, as a person's eye does. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 700));

const pad = (n) => String(n).padStart(2, '0');

/** XPath of the button `text` in the unit table's row of the unit named `name`. */
async function unitRowButton(name, text) {
  const units = (await service.call('GET', `/store_vip_customer/query?page=1&page_size=40&store_id=${DEMO.storeId}&vip_customer_name=${encodeURIComponent(name)}`, { headers })).envelope.data.rows;
  const unit = units.find((u) => u.vip_customer_name === name);
  assert.ok(unit, `the unit ${name} exists`);
  return `//*[contains(@class, "unit_table_back")]//tr[@data-row-key="${unit.vip_customer_id}"]//button[normalize-space(.)="${text}"]`;
}
const dayText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

describe('check-ins', { timeout: 300000 }, () => {
  test('the page opens on 入住办理 with the check-in list; 单位管理 is the second tab', async () => {
    await fillLoginForm(app, { account: DEMO.account, code: await service.smsCode() });
    await clickLoginButton(app);
    await app.waitForWindow('layout');
    await waitForViewable(display.env, TITLES.layout);
    await click(app, 'layout', '//li[contains(@class, "ant-menu-item")][contains(normalize-space(.), "入住办理")]');
    await waitFor('"layout" on /checkIn', async () => (await pathOf('layout')) === '/checkIn', { timeoutMs: 10000 });
    const rows = await waitFor('the check-in rows', async () => {
      const r = await tableRows(app, 'layout', '.checkin_table_back');
      return r && r.length > 0 ? r : false;
    }, { timeoutMs: 10000 });
    // The cell ends in a blank (the 11th character of a time text); the table helper trims it.
    for (const row of rows) assert.match(row[1], /^\d{4}-\d{2}-\d{2} 至 \d{4}-\d{2}-\d{2}$/);
    const tabTitles = await app.execute('layout', `return [...document.querySelectorAll('.semi-tabs-tab')].map((t) => t.textContent.trim());`);
    assert.deepEqual(tabTitles, ['入住办理', '单位管理']);
    // The filter row is wider than the window's content: "查询" and "重置" wrap together, side by side.
    const [query, reset] = await app.execute('layout', `return ['查询', '重置'].map((text) => {
        const button = [...document.querySelectorAll('.list_filter .semi-button')].find((b) => b.textContent.trim() === text);
        const r = button.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });`);
    assert.equal(reset.y, query.y, '重置 on the row of 查询');
    assert.ok(reset.x > query.x + query.width, '重置 right of 查询');
  });

  test('a unit\'s guests go into two rooms, sent in floor and room order; one of them is cancelled', async () => {
    const dialog = '.checkin_add_dialog';
    await click(app, 'layout', '//button[normalize-space(.)="新增入住"]');
    await element(app, 'layout', `${dialog} ${fieldCss('vip_customer_id')}`);
    await settle();
    // Without a unit and a date the field messages come, and nothing is sent.
    let since = await lastSeq();
    await click(app, 'layout', `${dialog} button[aria-label="confirm"]`);
    await waitFor('the field messages', async () => {
      const text = await app.execute('layout', `return document.querySelector(arguments[0]).textContent;`, [dialog]);
      return text.includes('请输入单位名称') && text.includes('请选择退房日期');
    }, { timeoutMs: 5000 });

    await chooseIn(dialog, 'vip_customer_id', '星河科技有限公司');
    const checkOut = new Date();
    checkOut.setDate(checkOut.getDate() + 3);
    await typeInto(`${dialog} ${fieldCss('time')} input`, dayText(checkOut));
    await app.session.sendKeys(await element(app, 'layout', `${dialog} ${fieldCss('time')} input`), '\uE007');
    await closePopups(app, 'layout');
    await waitFor('the date panel closed', () => app.execute('layout',
      `return ![...document.querySelectorAll('.semi-datepicker-month-grid')].some((n) => n.getBoundingClientRect().height > 0);`),
    { timeoutMs: 5000 });
    await settle();
    // With a unit and a date but no room: the warning, nothing sent.
    await click(app, 'layout', `${dialog} button[aria-label="confirm"]`);
    await seeToast('请选择房间号');

    // Floor 8: 0806 ticked before 0803.
    await click(app, 'layout', `//*[contains(@class, "checkin_rooms")]//*[contains(@class, "semi-collapse-header")][contains(normalize-space(.), "8楼")]`);
    await waitFor('the floor opened', () => app.execute('layout', `const box = [...document.querySelectorAll('.checkin_rooms .semi-checkbox')]
      .find((n) => n.textContent.trim() === '0806');
      if (!box) return false;
      box.scrollIntoView({ block: 'center' });
      return box.getBoundingClientRect().height > 0;`), { timeoutMs: 5000 });
    await settle();
    await click(app, 'layout', `//*[contains(@class, "checkin_rooms")]//*[contains(concat(" ", @class, " "), " semi-checkbox ")][normalize-space(.)="0806"]`);
    await click(app, 'layout', `//*[contains(@class, "checkin_rooms")]//*[contains(concat(" ", @class, " "), " semi-checkbox ")][normalize-space(.)="0803"]`);
    const box = await rectOf(`${dialog} .checkin_rooms`);
    assert.ok(Math.abs(box.height - box.innerHeight * 0.38) < 2, `the rooms box is 38vh high: ${JSON.stringify(box)}`);
    since = await lastSeq();
    await click(app, 'layout', `${dialog} button[aria-label="confirm"]`);
    const sent = await onlyRequest('/app/store_vip_customer/set_checkin', since);
    const floors = (await service.call('GET', '/app/store_room_list?limit=all&is_device=1&is_group_floor=1', { headers })).envelope.data;
    const floor8 = floors.find((f) => f.floor === '8').list;
    const ref = (code) => floor8.find((r) => r.room_code === code);
    const units = (await service.call('GET', `/app/store_vip_customer/get_vip_list?store_id=${DEMO.storeId}`, { headers })).envelope.data;
    const unitId = units.find((u) => u.vip_customer_name === '星河科技有限公司').vip_customer_id;
    assert.deepEqual(sent.body, {
      end_time: `${dayText(checkOut)} 00:00`,
      room_id: [ref('0803'), ref('0806')],
      store_id: DEMO.storeId,
      vip_customer_id: unitId,
    });
    await seeToast('入住成功');
    const rows = await waitFor('the two new rows', async () => {
      const r = await tableRows(app, 'layout', '.checkin_table_back');
      return r && ['0803', '0806'].every((code) => r.some((row) => row[2] === code)) ? r : false;
    }, { timeoutMs: 10000 });
    assert.equal(rows.find((row) => row[2] === '0803')[0], '星河科技有限公司');
    // The save closed the dialog: that loads the floors and the units no more.
    for (const path of ['/app/store_room_list', '/app/store_vip_customer/get_vip_list']) {
      assert.deepEqual(await appRequests(path, since), [], `nothing asked of ${path} after the save`);
    }
    await snapshot(display.env, 'checkin-two-rooms', TITLES.layout);

    // Cancel 0806's check-in.
    since = await lastSeq();
    const title = await answerPopconfirm(app, 'layout',
      `//*[contains(@class, "checkin_table_back")]//tr[@data-row-key="${ref('0806').id}"]//button[normalize-space(.)="取消"]`, 'confirm');
    assert.equal(title, '确定是否要取消该入住信息？');
    const cancel = await onlyRequest('/app/store_vip_customer/set_checkin', since);
    assert.deepEqual(cancel.body, { room_id: ref('0806').id, vip_customer_id: '' });
    await seeToast('取消入住成功');
    await waitFor('0806 gone, 0803 kept', async () => {
      const r = await tableRows(app, 'layout', '.checkin_table_back');
      return r && !r.some((row) => row[2] === '0806') && r.some((row) => row[2] === '0803');
    }, { timeoutMs: 10000 });
  });
});

/** Whether the web view itself may load from the stand-in (its test certificate trusted for the
 *  stand-in's host): uploads and previews go there without the host in between. */
async function webViewReachesStandIn() {
  // An opaque (no-cors) answer still needs the TLS handshake to succeed.
  const answer = await app.session.executeAsync(`const done = arguments[arguments.length - 1];
    fetch(arguments[0], { mode: 'no-cors' }).then(() => done('reached'), (e) => done(String(e)));`,
  [`${CDN}/`], 15000);
  return answer === 'reached';
}

describe('units with uploads', { timeout: 400000 }, () => {
  let reachable = false;
  before(async () => {
    await app.switchTo(app.handleOf('layout'));
    reachable = await webViewReachesStandIn();
  });

  // The host makes the web view accept the stand-in's certificate for its host: without that,
  // uploads and previews cannot work, and every test below must fail, not pass quietly.
  const upload = () => {
    assert.ok(reachable, 'the web view reaches the stand-in over its test certificate');
    return true;
  };

  test('a new unit with a picture: progress to the end, saved with the CDN address, the same bytes stored', async (t) => {
    upload();
    await chooseTab(app, 'layout', '单位管理');
    const editor = '.unit_editor';
    await click(app, 'layout', '//button[normalize-space(.)="添加单位"]');
    await element(app, 'layout', `${editor} ${fieldCss('vip_customer_name')}`);
    await settle();
    await typeInto(`${editor} ${fieldCss('vip_customer_name')} input`, '测试上传单位');
    await chooseIn(editor, 'vip_type', '合资企业');
    assert.deepEqual(await typeRangeIn(editor, 'time', '2024-03-07', '2025-03-06'), ['2024-03-07', '2025-03-06']);
    await typeInto(`${editor} ${fieldCss('voice')} textarea`, '欢迎测试单位的贵宾');
    const since = await lastSeq();
    const input = await element(app, 'layout', `${editor} ${fieldCss('img')} input[type="file"]`);
    await app.session.sendKeys(input, files.picture);
    const object = await waitFor('the picture stored', async () => {
      const all = await service.ossObjects();
      return all.find((o) => /^qv-reception\/1001\/\d{4}-\d{1,2}-\d{1,2}\/欢迎 lobby-[0-9a-f]{8}\.png$/.test(o.key)) ?? false;
    }, { timeoutMs: 20000 });
    const { readFileSync } = await import('node:fs');
    assert.equal(object.sha256, sha256(readFileSync(files.picture)));
    await waitFor('the entry uploaded', async () => app.execute('layout',
      `const card = document.querySelector(arguments[0]);
       return !!card && !card.querySelector('.semi-progress') && !card.className.includes('fail');`,
    [`${editor} .semi-upload-file-card`]), { timeoutMs: 10000 });
    const credentials = await appRequests('/ali_oss_signature', since);
    assert.equal(credentials.length, 1);

    const saveSince = await lastSeq();
    await click(app, 'layout', `${editor} button[aria-label="confirm"]`);
    const saved = await onlyRequest('/store_vip_customer/add', saveSince);
    const address = `${CDN}/${object.key.split('/').map(encodeURIComponent).join('/')}`;
    assert.deepEqual(saved.body, {
      end_time: '2025-03-06', pics: address, start_time: '2024-03-07', store_id: DEMO.storeId,
      video_status: 1, vip_customer_name: '测试上传单位', vip_type: 'hz', voice: '欢迎测试单位的贵宾',
    });
    const back = await service.fetch(saved.body.pics);
    assert.equal(back.status, 200);
    assert.equal(sha256(back.body), object.sha256, 'the CDN serves the very bytes');
    await seeToast('添加成功');
  });

  test('switched to a 3 MB video: the bar moves part by part to the end, and the unit keeps only the video', async (t) => {
    upload();
    const editor = '.unit_editor';
    await click(app, 'layout', await unitRowButton('测试上传单位', '编辑'));
    await element(app, 'layout', `${editor} ${fieldCss('img')} .semi-upload-file-card`);
    const name = await app.execute('layout', `return document.querySelector(arguments[0]).textContent;`, [`${editor} .semi-upload-file-card-info-name`]);
    assert.match(name, /lobby-[0-9a-f]{8}\.png$/);
    await click(app, 'layout', `//*[contains(@class, "unit_editor")]//label[normalize-space(.)="视频"]`);
    await element(app, 'layout', `${editor} ${fieldCss('video')}`);

    // Parts answer 1.2 s apart, so the bar can be seen on its way.
    await service.admin('POST', 'oss', { part_delay_ms: 1200 });
    await app.execute('layout', `window.__bar = [];
      new MutationObserver(() => {
        const bar = document.querySelector('.unit_editor .semi-progress');
        if (bar) window.__bar.push(Number(bar.getAttribute('aria-valuenow')));
      }).observe(document.body, { subtree: true, childList: true, attributes: true });`);
    const input = await element(app, 'layout', `${editor} ${fieldCss('video')} input[type="file"]`);
    await app.session.sendKeys(input, files.video);
    const midway = await waitFor('the bar between start and end', async () => {
      const seen = await app.execute('layout', `const bar = document.querySelector('.unit_editor .semi-progress');
        if (!bar) return null;
        const track = bar.getBoundingClientRect();
        const fill = bar.querySelector('.semi-progress-track-inner').getBoundingClientRect();
        return { value: Number(bar.getAttribute('aria-valuenow')), share: fill.width / track.width };`);
      // The bar's width follows its value with a short transition: wait until it has arrived.
      return seen && seen.value > 0 && seen.value < 95 && Math.abs(seen.share * 100 - seen.value) < 4 ? seen : false;
    }, { timeoutMs: 15000 });
    await snapshot(display.env, 'unit-video-progress', TITLES.layout);
    await waitFor('the video uploaded', async () => app.execute('layout',
      `const card = document.querySelector(arguments[0]);
       return !!card && !card.querySelector('.semi-progress') && !card.className.includes('fail');`,
    [`${editor} .semi-upload-file-card`]), { timeoutMs: 30000 });
    await service.admin('POST', 'oss', { part_delay_ms: 0 });
    const bar = await app.execute('layout', 'return window.__bar;');
    assert.ok(bar.every((v, i) => i === 0 || v >= bar[i - 1]), `never backwards: ${bar}`);
    // Parts 1 to 3 of 4 steps (the SDK counts the completion as the last): 24, 48, 71 of the
    // kit's 95; the whole share turns the entry done at once, and the bar gives way to the file.
    assert.deepEqual([...new Set(bar.filter((v) => v > 0))], [24, 48, 71], `the bar's steps: ${bar}`);

    const object = (await service.ossObjects()).find((o) => /\/welcome-[0-9a-f]{8}\.mp4$/.test(o.key));
    const { readFileSync } = await import('node:fs');
    assert.equal(object.size, 3 * 1024 * 1024);
    assert.equal(object.sha256, sha256(readFileSync(files.video)));
    const parts = (await appRequests(`/${object.key}`, 0)).filter((r) => r.method === 'PUT');
    assert.deepEqual(parts.map((r) => r.query.partNumber).sort(), ['1', '2', '3']);

    const since = await lastSeq();
    await click(app, 'layout', `${editor} button[aria-label="confirm"]`);
    const saved = await onlyRequest('/store_vip_customer/update', since);
    assert.equal(saved.body.video_url, `${CDN}/${object.key}`);
    assert.equal(saved.body.video_status, 0);
    assert.ok(!('pics' in saved.body) && !('voice' in saved.body));
    assert.equal((await service.fetch(saved.body.video_url)).status, 200);
    await seeToast('修改成功');
  });

  test('an upload the storage refuses shows 上传失败, and the unit cannot be saved', async (t) => {
    upload();
    const editor = '.unit_editor';
    await click(app, 'layout', '//button[normalize-space(.)="添加单位"]');
    await element(app, 'layout', `${editor} ${fieldCss('vip_customer_name')}`);
    await settle();
    await typeInto(`${editor} ${fieldCss('vip_customer_name')} input`, '被拒单位');
    await chooseIn(editor, 'vip_type', '其他');
    await typeRangeIn(editor, 'time', '2024-03-07', '2025-03-06');
    await typeInto(`${editor} ${fieldCss('voice')} textarea`, '欢迎');
    await service.admin('POST', 'oss', { refuse: 100 });
    const input = await element(app, 'layout', `${editor} ${fieldCss('img')} input[type="file"]`);
    await app.session.sendKeys(input, files.picture);
    await seeToast('上传失败');
    await element(app, 'layout', `${editor} .semi-upload-file-card-fail`);
    const since = await lastSeq();
    await click(app, 'layout', `${editor} button[aria-label="confirm"]`);
    await waitFor('请上传图片 under the field', async () => app.execute('layout',
      `return document.querySelector(arguments[0]).textContent.includes('请上传图片');`, [`${editor} ${fieldCss('img')}`]), { timeoutMs: 5000 });
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.equal((await appRequests('/store_vip_customer/add', since)).length, 0);
    await service.admin('POST', 'oss', { refuse: 0 });
    await snapshot(display.env, 'unit-upload-refused', TITLES.layout);
    await click(app, 'layout', `${editor} button[aria-label="cancel"]`);
  });

  test('the eye of a stored picture opens it in a 300 x 300 preview window', async (t) => {
    upload();
    const editor = '.unit_editor';
    await click(app, 'layout', await unitRowButton('星河科技有限公司', '编辑'));
    await element(app, 'layout', `${editor} .upload_preview`);
    const before = new Set((await managedWindows(display.env)).map((w) => w.id));
    await click(app, 'layout', `${editor} .upload_preview`);
    const popup = await waitFor('the preview window', async () => {
      const shown = (await managedWindows(display.env)).filter((w) => !before.has(w.id));
      return shown.length === 1 ? shown[0] : false;
    }, { timeoutMs: 15000 });
    assert.deepEqual([popup.width, popup.height], [300, 300]);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const shot = await screenshot(display.env, ARTIFACTS, 'unit-preview.png', { x: popup.x, y: popup.y, width: 300, height: 300 });
    // The seeded picture, drawn from the window's top-left corner at the window's width: blue at
    // its top (0, 135, 252), then its light middle band (about 61, 211, 242).
    const near = (got, want) => got.every((v, i) => Math.abs(v - want[i]) < 30);
    const top = await pixelAt(shot, 150, 8);
    const band = await pixelAt(shot, 150, 64);
    assert.ok(near(top, [0, 135, 252]), `the picture's top, got ${top}`);
    assert.ok(near(band, [61, 211, 242]), `the picture's band, got ${band}`);
  });
});
