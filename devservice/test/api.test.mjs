import test from 'node:test';
import assert from 'node:assert/strict';
import tls from 'node:tls';
import { get, post, put, request, admin, qs, logged_in_service, ok_data } from './helpers.mjs';

let svc;
let token;
let store_id;
logged_in_service((started) => ({ svc, token, store_id } = started));

const GET = async (path, params) => ok_data(await get(svc, `${path}?${qs(params)}`, token));

test('paged lists answer {data,total} for limit and {rows,total} for page_size, pages do not overlap', async () => {
  const lists = [
    ['/reception/eventList', 'limit', 'data', 'id'],
    ['/reception/remindList', 'limit', 'data', 'id'],
    ['/app/noticeList', 'limit', 'data', 'id'],
    ['/reception/complain/get_list', 'limit', 'data', 'id'],
    ['/store_vip_customer/query', 'page_size', 'rows', 'vip_customer_id'],
    ['/app/store_vip_customer/get_checkin_list', 'page_size', 'rows', 'room_id'],
  ];
  for (const [path, size_name, rows_name, key] of lists) {
    const all = await GET(path, { page: 1, [size_name]: 1000, store_id });
    assert.deepEqual(Object.keys(all).sort(), [rows_name, 'total'].sort(), path);
    assert.ok(all.total >= 3, `${path} is seeded`);
    assert.equal(all[rows_name].length, all.total, path);
    const p1 = await GET(path, { page: 1, [size_name]: 2, store_id });
    const p2 = await GET(path, { page: 2, [size_name]: 2, store_id });
    assert.equal(p1.total, all.total, path);
    assert.equal(p1[rows_name].length, 2, path);
    assert.deepEqual(
      [...p1[rows_name], ...p2[rows_name]].map((r) => r[key]),
      all[rows_name].slice(0, 4).map((r) => r[key]),
      path,
    );
    const beyond = await GET(path, { page: 999, [size_name]: 10, store_id });
    assert.deepEqual(beyond[rows_name], [], path);
    assert.equal(beyond.total, all.total, path);
  }
});

test('the pending list is a plain list of unhandled events covering all six types', async () => {
  const pending = await GET('/reception/eventList', { is_handle: 0, store_id });
  assert.ok(Array.isArray(pending));
  assert.ok(pending.every((e) => e.is_handle === 0));
  assert.deepEqual([...new Set(pending.map((e) => e.event_type))].sort(), [0, 1, 2, 3, 4, 5]);
  for (const e of pending.filter((x) => x.event_type === 3)) {
    const goods = JSON.parse(e.connect_data);
    assert.equal(goods.goods_name, e.goods_name);
    assert.equal(goods.goods_num, e.goods_num);
  }
  const late = pending.find((e) => e.event_type === 2);
  const paid = await GET('/reception/paidInfo', { order_id: late.connect_id });
  assert.equal(paid.order_id, late.connect_id);
  assert.equal(paid.room_code, late.room_code);
  for (const k of ['paid_status', 'payment_plat', 'stay_unit', 'stay_num', 'payment_type', 'paid_fee']) assert.ok(k in paid, k);
});

test('a pushed late check-out carries a payment order with the given fields over the defaults', async () => {
  const { event } = (await admin(svc, 'POST', 'push-event', { event_type: 2, room_code: '0502', order: { paid_fee: '1288.00', payment_type: 2 } })).json.data;
  assert.equal('order' in event, false, 'the event record holds no order');
  const paid = await GET('/reception/paidInfo', { order_id: event.connect_id });
  assert.deepEqual([paid.room_code, paid.paid_fee, paid.payment_type, paid.stay_unit, paid.stay_num], ['0502', '1288.00', 2, 'hour', 2]);
  const refused = await admin(svc, 'POST', 'push-event', { event_type: 2, order: ['1288.00'] });
  assert.equal(refused.status, 400);
});

test('list filters select what they name', async () => {
  const rows = async (path, params, name = 'data') => (await GET(path, { page: 1, limit: 1000, page_size: 1000, store_id, ...params }))[name];
  const all_events = await rows('/reception/eventList', {});
  const mid = all_events[Math.floor(all_events.length / 2)].created_at;
  const cases = [
    ['/reception/eventList', { event_type: 3 }, 'data', (r) => r.event_type === 3],
    ['/reception/eventList', { is_handle: 2 }, 'data', (r) => r.is_handle === 2],
    ['/reception/eventList', { room_code: '0301' }, 'data', (r) => r.room_code === '0301'],
    ['/reception/eventList', { time: [mid, mid + 10 * 86400] }, 'data', (r) => r.created_at >= mid],
    ['/reception/remindList', { status: 0 }, 'data', (r) => r.status === 0],
    ['/reception/remindList', { room_code: '0302' }, 'data', (r) => r.room_codes.split(',').includes('0302')],
    ['/app/noticeList', { title: '泳池' }, 'data', (r) => r.title.includes('泳池')],
    ['/reception/complain/get_list', { is_handle: 0 }, 'data', (r) => r.is_handle === 0],
    ['/store_vip_customer/query', { vip_type: 'my' }, 'rows', (r) => r.vip_type === 'my'],
    ['/store_vip_customer/query', { vip_customer_name: '远航' }, 'rows', (r) => r.vip_customer_name.includes('远航')],
    ['/app/store_vip_customer/get_checkin_list', { room_id: '0601' }, 'rows', (r) => r.room_code === '0601'],
  ];
  for (const [path, filter, name, keep] of cases) {
    const everything = await rows(path, {}, name);
    const filtered = await rows(path, filter, name);
    const label = `${path} ${JSON.stringify(filter)}`;
    assert.ok(filtered.length > 0, label);
    assert.ok(filtered.length < everything.length, `${label} leaves some out`);
    assert.deepEqual(filtered, everything.filter(keep), label);
  }
  // A time range in the future holds nothing; a one-sided list is refused.
  assert.equal((await rows('/reception/eventList', { time: [4e9, 4.1e9] })).length, 0);
  const bad = await get(svc, `/reception/eventList?page=1&limit=10&store_id=${store_id}&time[]=100`, token);
  assert.equal(bad.json.code, 400);
});

test('handling an event moves it from the pending list to the records', async () => {
  const pending = await GET('/reception/eventList', { is_handle: 0, store_id });
  const [accepted, refused] = pending;
  ok_data(await post(svc, '/reception/handleEvent', { id: accepted.id, result: 1 }, token));
  ok_data(await post(svc, '/reception/handleEvent', { id: refused.id, result: 0, reason: '暂无空房' }, token));

  const after = await GET('/reception/eventList', { is_handle: 0, store_id });
  assert.deepEqual(after.map((e) => e.id), pending.slice(2).map((e) => e.id));
  const records = (await GET('/reception/eventList', { page: 1, limit: 1000, store_id })).data;
  const a = records.find((e) => e.id === accepted.id);
  const r = records.find((e) => e.id === refused.id);
  assert.equal(a.is_handle, 1);
  assert.ok(a.handled_time > 0 && a.handled_name !== '');
  assert.equal(r.is_handle, 2);
  assert.equal(r.note, '暂无空房');

  const again = await post(svc, '/reception/handleEvent', { id: accepted.id, result: 1 }, token);
  assert.notEqual(again.json.code, 200);
  const no_reason = await post(svc, '/reception/handleEvent', { id: pending[2].id, result: 0, reason: '   ' }, token);
  assert.notEqual(no_reason.json.code, 200);
});

test('a reminder that is added can be listed, inspected and cancelled', async () => {
  const floors = await GET('/app/store_room_list', { limit: 'all', is_device: 1, is_group_floor: 1 });
  assert.ok(floors.length >= 3);
  const chosen = [floors[0].list[0], floors[1].list[2]];
  const send_time = Math.floor(Date.now() / 1000) + 3600;
  ok_data(await post(svc, '/reception/addRemind', { store_id, send_time, room_info: chosen }, token));
  const [newest] = (await GET('/reception/remindList', { page: 1, limit: 10, store_id, status: 0 })).data.filter(
    (r) => r.send_time === send_time,
  );
  assert.equal(newest.room_codes, chosen.map((r) => r.room_code).join(','));
  const answers = await GET('/reception/remindInfo', { id: newest.id });
  assert.deepEqual(answers.map((x) => [x.room_code, x.response_status]), chosen.map((r) => [r.room_code, 0]));

  ok_data(await put(svc, '/reception/cancelRemind', { id: newest.id }, token));
  const listed = (await GET('/reception/remindList', { page: 1, limit: 100, store_id })).data.find((r) => r.id === newest.id);
  assert.equal(listed.status, 2);

  const all = await post(svc, '/reception/addRemind', { store_id, send_time, room_info: 'all' }, token);
  ok_data(all);
  const unknown_room = await post(svc, '/reception/addRemind', { store_id, send_time, room_info: [{ id: 99999 }] }, token);
  assert.equal(unknown_room.json.code, 400);
});

test('a reminder answer of late check-out leads to its payment record', async () => {
  const reminders = (await GET('/reception/remindList', { page: 1, limit: 100, store_id, status: 1 })).data;
  const with_delay = reminders.find((r) => r.delay_num > 0);
  const answers = await GET('/reception/remindInfo', { id: with_delay.id, response_status: 3 });
  assert.equal(answers.length, with_delay.delay_num);
  const paid = await GET('/reception/paidInfo', { id: answers[0].id });
  assert.equal(paid.room_code, answers[0].room_code);
});

test('announcements: add, edit, release and take down change what the list shows', async () => {
  const floors = await GET('/app/store_room_list', { limit: 'all', is_device: 1, is_group_floor: 1 });
  const rooms = floors[2].list.slice(0, 2);
  const body = { user_id: 'u1', store_id, title: '测试公告', content: '内容一', is_release: 0, room_info: rooms };
  ok_data(await post(svc, '/app/addNotice', body, token));
  const find = async () => (await GET('/app/noticeList', { page: 1, limit: 100, store_id, title: '测试公告' })).data[0];
  const added = await find();
  assert.deepEqual([added.is_release, added.is_enable], [0, 1]);
  const detail = await GET('/app/noticeDetail', { id: added.id });
  assert.deepEqual(detail.room_info, rooms.map((r) => ({ room_id: r.id })));
  const by_room = (await GET('/app/noticeList', { page: 1, limit: 100, store_id, room_code: rooms[0].room_code })).data;
  assert.ok(by_room.some((n) => n.id === added.id));

  ok_data(await put(svc, '/app/updateNotice', { ...body, content: '内容二', room_info: 'all', id: added.id }, token));
  const edited = await GET('/app/noticeDetail', { id: added.id });
  assert.equal(edited.content, '内容二');
  assert.equal(edited.room_detail, 'all');

  ok_data(await put(svc, '/app/releaseNotice', { id: added.id }, token));
  assert.equal((await find()).is_release, 1);
  ok_data(await put(svc, '/app/offNotice', { id: added.id }, token));
  assert.equal((await find()).is_enable, 0);
});

test('units: add, read, edit and delete; check-ins: add and cancel', async () => {
  const unit = {
    store_id,
    vip_customer_name: '测试单位',
    vip_type: 'js',
    start_time: '2026-01-01',
    end_time: '2099-12-31',
    video_status: 1,
    pics: `${svc.httpUrl}/cdn/qv-reception/1001/2026-1-1/a.png`,
    voice: '欢迎',
  };
  ok_data(await post(svc, '/store_vip_customer/add', unit, token));
  const find = async () =>
    (await GET('/store_vip_customer/query', { page: 1, page_size: 100, store_id, vip_customer_name: '测试单位' })).rows[0];
  const { vip_customer_id } = await find();
  const info = await GET('/store_vip_customer/info', { vip_customer_id, store_id });
  assert.equal(info.pics, unit.pics);
  assert.equal(info.voice, '欢迎');

  ok_data(
    await post(
      svc,
      '/store_vip_customer/update',
      { ...unit, video_status: 0, video_url: 'https://x/v.mp4', pics: undefined, vip_customer_id },
      token,
    ),
  );
  const edited = await GET('/store_vip_customer/info', { vip_customer_id, store_id });
  assert.deepEqual([edited.video_status, edited.video_url], [0, 'https://x/v.mp4']);
  const options = await GET('/app/store_vip_customer/get_vip_list', { store_id });
  assert.ok(options.some((o) => o.vip_customer_id === vip_customer_id && o.vip_customer_name === '测试单位'));

  const floors = await GET('/app/store_room_list', { limit: 'all', is_device: 1, is_group_floor: 1 });
  const room = floors[3].list[5];
  const end = new Date(Date.now() + 86400_000);
  const pad = (n) => String(n).padStart(2, '0');
  const end_time = `${end.getFullYear()}-${pad(end.getMonth() + 1)}-${pad(end.getDate())} 12:00`;
  ok_data(await post(svc, '/app/store_vip_customer/set_checkin', { store_id, end_time, vip_customer_id, room_id: [room] }, token));
  const listed = async () =>
    (await GET('/app/store_vip_customer/get_checkin_list', { page: 1, page_size: 100, store_id, vip_customer_name: '测试单位' })).rows;
  const [row] = await listed();
  assert.deepEqual([row.room_code, row.room_id, row.end_time], [room.room_code, room.id, end_time]);
  ok_data(await post(svc, '/app/store_vip_customer/set_checkin', { vip_customer_id: '', room_id: row.room_id }, token));
  assert.deepEqual(await listed(), []);

  ok_data(await post(svc, '/store_vip_customer/del', { store_id, vip_customer_id }, token));
  assert.equal(await find(), undefined);
  const gone = await get(svc, `/store_vip_customer/info?${qs({ vip_customer_id, store_id })}`, token);
  assert.equal(gone.json.code, 404);
});

test('handling a complaint shows in its details and in the list', async () => {
  const [first] = (await GET('/reception/complain/get_list', { page: 1, limit: 10, store_id, is_handle: 0 })).data;
  const reason = '已安排工作人员处理';
  ok_data(await post(svc, '/reception/complain/handle', { id: first.id, reason, result: 1, store_id, reply: 1 }, token));
  const info = ok_data(await post(svc, '/reception/complain/info', { id: first.id, store_id }, token));
  assert.equal(info.complain_replay, reason);
  assert.ok(info.handle_time > 0);
  assert.equal(info.complain_no, first.complain_no);
  const pending = (await GET('/reception/complain/get_list', { page: 1, limit: 100, store_id, is_handle: 0 })).data;
  assert.ok(!pending.some((c) => c.id === first.id));
});

test('complaint recordings, unit pictures and legal pages are real files', async () => {
  const [c] = (await GET('/reception/complain/get_list', { page: 1, limit: 1, store_id })).data;
  const voice = await request(svc, 'GET', new URL(c.complain_voice).pathname);
  assert.equal(voice.status, 200);
  assert.equal(voice.headers['content-type'], 'audio/wav');
  assert.equal(voice.buffer.subarray(0, 4).toString('ascii'), 'RIFF');
  assert.equal(voice.buffer.subarray(8, 12).toString('ascii'), 'WAVE');
  assert.ok(voice.buffer.length > 8000, 'about a second of sound');
  const part = await request(svc, 'GET', new URL(c.complain_voice).pathname, { headers: { Range: 'bytes=0-3' } });
  assert.equal(part.status, 206);
  assert.equal(part.buffer.toString('ascii'), 'RIFF');

  const units = (await GET('/store_vip_customer/query', { page: 1, page_size: 100, store_id })).rows;
  const info = await GET('/store_vip_customer/info', { vip_customer_id: units.at(-1).vip_customer_id, store_id });
  const pic = await request(svc, 'GET', new URL(info.pics).pathname);
  assert.equal(pic.status, 200);
  assert.deepEqual([...pic.buffer.subarray(1, 4)], [...Buffer.from('PNG')]);

  for (const page of ['/legal/privacy.html', '/legal/agreement.html']) {
    const answer = await request(svc, 'GET', page);
    assert.equal(answer.status, 200);
    assert.match(answer.headers['content-type'], /text\/html/);
    assert.match(answer.buffer.toString('utf8'), /<h1>(隐私政策|用户服务协议)<\/h1>/);
  }
});

test('bad requests get clear answers', async () => {
  const cases = [
    ['GET', '/no/such/path', undefined, {}, 404, 404],
    ['GET', '//%%%/reception/eventList', undefined, {}, 404, 404],
    ['GET', '/reception/handleEvent', undefined, {}, 405, 405],
    ['POST', '/reception/handleEvent', '{"id": 1,', {}, 400, 400],
    ['POST', '/reception/handleEvent', '[1,2]', {}, 400, 400],
    ['POST', '/reception/handleEvent', { id: 'abc', result: 1 }, {}, 200, 400],
    ['POST', '/reception/handleEvent', { id: { x: 1 }, result: 1 }, {}, 200, 400],
    ['POST', '/reception/handleEvent', { id: 5001, result: 7 }, {}, 200, 400],
    ['POST', '/reception/handleEvent', { id: 999999, result: 1 }, {}, 200, 404],
    ['GET', `/reception/eventList?page=x&limit=10&store_id=${1001}`, undefined, {}, 200, 400],
    ['GET', `/reception/eventList?page=1&limit=10&store_id=2002`, undefined, {}, 200, 403],
    ['GET', `/reception/eventList?page=1&limit=10`, undefined, {}, 200, 400],
    ['GET', `/reception/eventList?room_code=%E4%BD`, undefined, {}, 400, 400],
    ['POST', '/store_vip_customer/add', { store_id: 1001, vip_customer_name: 'x', vip_type: 'zz' }, {}, 200, 400],
  ];
  for (const [method, path, body, headers, status, code] of cases) {
    const answer = await request(svc, method, path, { body, headers, token });
    const label = `${method} ${path} ${JSON.stringify(body)}`;
    assert.equal(answer.status, status, label);
    assert.equal(answer.json.code, code, label);
    assert.equal(typeof answer.json.message, 'string', label);
    assert.ok(answer.json.message.length > 0, label);
  }
});

test('form bodies are read like JSON ones', async () => {
  const pending = await GET('/reception/eventList', { is_handle: 0, store_id });
  const answer = await request(svc, 'POST', '/reception/handleEvent', {
    body: `id=${pending[0].id}&result=0&reason=%E6%BB%A1%E6%88%BF`,
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    token,
  });
  ok_data(answer);
  const records = (await GET('/reception/eventList', { page: 1, limit: 1000, store_id, is_handle: 2 })).data;
  assert.equal(records.find((e) => e.id === pending[0].id).note, '满房');
});

test('a huge body is refused with 413 and a client that leaves mid-request harms nothing', async () => {
  const huge = await request(svc, 'POST', '/reception/handleEvent', { body: 'x'.repeat(3 * 1024 * 1024), token });
  assert.equal(huge.status, 413);
  assert.equal(huge.json.code, 413);

  // Announce a body, send half of it, then go away.
  await new Promise((resolve, reject) => {
    const url = new URL(svc.httpUrl);
    const socket = tls.connect({ host: url.hostname, port: Number(url.port), ca: svc.ca }, () => {
      socket.write(
        `POST /reception/handleEvent HTTP/1.1\r\nHost: ${url.host}\r\nContent-Type: application/json\r\n` +
          `Content-Length: 100\r\nAuthorization: Bearer${token}\r\n\r\n{"id": 50`,
        () => {
          socket.destroy();
          resolve();
        },
      );
    });
    socket.on('error', reject);
  });
  const still = await get(svc, `/reception/eventList?${qs({ is_handle: 0, store_id })}`, token);
  assert.equal(still.json.code, 200);
});

test('requests are recorded with their query, headers and body', async () => {
  await admin(svc, 'DELETE', 'requests');
  await get(svc, `/reception/remindList?page=1&limit=10&store_id=${store_id}&time[]=100&time[]=200`, token);
  await post(svc, '/reception/complain/info', { id: 601, store_id }, token);
  const seen = ok_data(await admin(svc, 'GET', 'requests'));
  assert.deepEqual(
    seen.map((r) => [r.method, r.path]),
    [
      ['GET', '/reception/remindList'],
      ['POST', '/reception/complain/info'],
    ],
  );
  assert.deepEqual(seen[0].query, { page: '1', limit: '10', store_id: String(store_id), time: ['100', '200'] });
  assert.equal(seen[0].headers.authorization, `Bearer${token}`);
  assert.deepEqual(seen[1].body, { id: 601, store_id });
});

test('a stall holds HTTP answers until it ends', async () => {
  const { until } = ok_data(await admin(svc, 'POST', 'stall', { ms: 300, target: 'http' }));
  const answer = await get(svc, '/reception/latestVersion?arch=x86&os=win32');
  assert.ok(Date.now() >= until, 'answered only after the stall');
  assert.equal(answer.json.code, 200);

  // A long stall ended early releases the requests that wait on it.
  await admin(svc, 'DELETE', 'requests');
  await admin(svc, 'POST', 'stall', { ms: 600_000, target: 'http' });
  const held = get(svc, '/reception/latestVersion?arch=x86&os=win32');
  while ((await admin(svc, 'GET', 'requests')).json.data.length === 0) await new Promise((r) => setImmediate(r));
  await admin(svc, 'POST', 'stall', { ms: 0, target: 'http' });
  assert.equal((await held).json.code, 200);

  const refused = await admin(svc, 'POST', 'stall', { ms: 'soon' });
  assert.equal(refused.status, 400);
});
