import test from 'node:test';
import assert from 'node:assert/strict';
import { get, admin, qs, logged_in_service, ok_data } from './helpers.mjs';

let svc;
let token;
let store_id;
logged_in_service((started) => ({ svc, token, store_id } = started));

const list = (path, params) => get(svc, `${path}?${qs({ store_id, ...params })}`, token);

test('an armed failure answers the next N requests of its path, then the endpoint works again', async () => {
  const cases = [
    // [armed failure, expected HTTP status, expected envelope]
    [{ status: 503, message: '维护中' }, 503, { code: 503, message: '维护中', data: null }],
    [{ code: 50010, message: '数据库忙' }, 200, { code: 50010, message: '数据库忙', data: null }],
    [{ code: 40001 }, 200, { code: 40001, message: '模拟的失败', data: null }],
  ];
  for (const [armed, status, envelope] of cases) {
    ok_data(await admin(svc, 'POST', 'fail', { path: '/reception/eventList', times: 2, ...armed }));
    for (let i = 0; i < 2; i++) {
      const answer = await list('/reception/eventList', { page: 1, limit: 10 });
      assert.equal(answer.status, status);
      assert.deepEqual(answer.json, envelope);
    }
    assert.equal(ok_data(await list('/reception/eventList', { page: 1, limit: 10 })).data.length, 10);
  }
  // Other paths are untouched, and the failed requests are still recorded.
  ok_data(await admin(svc, 'POST', 'fail', { path: '/app/noticeList', status: 500 }));
  ok_data(await list('/reception/remindList', { page: 1, limit: 10 }));
  const seen = ok_data(await admin(svc, 'GET', `requests?${qs({ path: '/reception/eventList' })}`));
  assert.equal(seen.length, 9);
});

test('reset and DELETE fail disarm failures', async () => {
  ok_data(await admin(svc, 'POST', 'fail', { path: '/reception/eventList', times: 5, status: 500 }));
  ok_data(await admin(svc, 'DELETE', 'fail'));
  ok_data(await list('/reception/eventList', { page: 1, limit: 10 }));
  ok_data(await admin(svc, 'POST', 'fail', { path: '/reception/eventList', times: 5, status: 500 }));
  ok_data(await admin(svc, 'POST', 'reset', {}));
  ok_data(await list('/reception/eventList', { page: 1, limit: 10 }));
});

test('a failure is refused unless it names a path and either a status of 400 or above or a code other than 200', async () => {
  for (const body of [
    { status: 500 },
    { path: 'eventList', status: 500 },
    { path: '/x' },
    { path: '/x', status: 500, code: 1 },
    { path: '/x', status: 302 },
    { path: '/x', code: 200 },
    { path: '/x', code: 'abc' },
    { path: '/x', status: 500, times: 0 },
    { path: '/x', status: 500, message: 5 },
  ]) {
    const answer = await admin(svc, 'POST', 'fail', body);
    assert.equal(answer.status, 400, JSON.stringify(body));
  }
});

test('seeded rows page at 20 and 40 in every list', async () => {
  const lists = [
    // [list, path, paging field, rows member]
    ['events', '/reception/eventList', 'limit', 'data'],
    ['complaints', '/reception/complain/get_list', 'limit', 'data'],
    ['reminders', '/reception/remindList', 'limit', 'data'],
    ['notices', '/app/noticeList', 'limit', 'data'],
    ['units', '/store_vip_customer/query', 'page_size', 'rows'],
    ['checkins', '/app/store_vip_customer/get_checkin_list', 'page_size', 'rows'],
  ];
  for (const [name, path, size, member] of lists) {
    const before = ok_data(await list(path, { page: 1, [size]: 20 })).total;
    const { ids } = ok_data(await admin(svc, 'POST', 'seed', { list: name, count: 45 }));
    assert.equal(ids.length, 45, name);
    const total = before + 45;
    for (const [rows, page, expected] of [
      [20, 1, 20],
      [40, 2, Math.min(40, total - 40)],
      [20, Math.ceil(total / 20), total - 20 * (Math.ceil(total / 20) - 1)],
    ]) {
      const data = ok_data(await list(path, { page, [size]: rows }));
      assert.equal(data.total, total, name);
      assert.equal(data[member].length, expected, `${name} page ${page} at ${rows}`);
    }
  }
});

test('seeded events take the given fields, so a filter finds exactly them', async () => {
  ok_data(await admin(svc, 'POST', 'seed', { list: 'events', count: 25, fields: { event_type: 4, is_handle: 2, note: '种子' } }));
  const data = ok_data(await list('/reception/eventList', { page: 2, limit: 20, event_type: 4, is_handle: 2 }));
  assert.equal(data.data.length, data.total - 20);
  assert.ok(data.data.every((e) => e.event_type === 4 && e.is_handle === 2));
  assert.ok(data.total >= 25);
  const pending = ok_data(await get(svc, `/reception/eventList?${qs({ store_id, is_handle: 0 })}`, token));
  assert.ok(pending.every((e) => e.is_handle === 0));
});

test('seeding refuses an unknown list, a count outside 1 to 500 and fields that are no object', async () => {
  for (const body of [
    { list: 'rooms', count: 3 },
    { list: 'events', count: 0 },
    { list: 'events', count: 501 },
    { list: 'events', count: 'x' },
    { list: 'events', count: 2, fields: [1] },
  ]) {
    assert.equal((await admin(svc, 'POST', 'seed', body)).status, 400, JSON.stringify(body));
  }
});

test('a seeded complaint has a real recording: a short WAV served as audio', async () => {
  const { ids } = ok_data(await admin(svc, 'POST', 'seed', { list: 'complaints', count: 1 }));
  const rows = ok_data(await list('/reception/complain/get_list', { page: 1, limit: 100 })).data;
  const row = rows.find((c) => c.id === ids[0]);
  const answer = await get(svc, new URL(row.complain_voice).pathname);
  assert.equal(answer.status, 200);
  assert.match(answer.headers['content-type'], /^audio\//);
  assert.equal(answer.buffer.subarray(0, 4).toString('latin1'), 'RIFF');
  assert.equal(answer.buffer.subarray(8, 12).toString('latin1'), 'WAVE');
});

test('a pushed complaint\'s recording lasts the seconds asked for; a length out of range is refused', async () => {
  const { complaint } = ok_data(await admin(svc, 'POST', 'push-complaint', { room_code: '0303', voice_seconds: 2.5 }));
  assert.equal('voice_seconds' in complaint, false);
  const wav = (await get(svc, new URL(complaint.complain_voice).pathname)).buffer;
  const byte_rate = wav.readUInt32LE(28);
  assert.equal(wav.readUInt32LE(40) / byte_rate, 2.5);
  for (const voice_seconds of [0, 61, 'x', '2']) {
    const answer = await admin(svc, 'POST', 'push-complaint', { voice_seconds });
    assert.equal(answer.json.code, 400, `voice_seconds ${JSON.stringify(voice_seconds)}`);
  }
});

test('another desk accepts all but the newest pending events; the list then holds only those', async () => {
  ok_data(await admin(svc, 'POST', 'reset', {}));
  const pending = async () => ok_data(await list('/reception/eventList', { is_handle: 0 })).map((e) => e.id);
  const before = await pending();
  assert.ok(before.length > 3, `the demo hotel starts with several pending events (${before.length})`);
  const answer = ok_data(await admin(svc, 'POST', 'handle-events', { keep: 2 }));
  assert.deepEqual(await pending(), before.slice(0, 2));
  assert.deepEqual(answer.handled.toSorted(), before.slice(2).toSorted());
  assert.equal(answer.pending, 2);
  const handled = ok_data(await list('/reception/eventList', { is_handle: 1, page: 1, limit: 100 })).data;
  const one = handled.find((e) => e.id === before[2]);
  assert.ok(one && one.handled_name !== '' && one.handled_time > 0, JSON.stringify(one));
  // Keeping more than are pending changes nothing.
  assert.deepEqual(ok_data(await admin(svc, 'POST', 'handle-events', { keep: 10 })).handled, []);
  for (const keep of [undefined, -1, 'two', 1.5]) {
    assert.equal((await admin(svc, 'POST', 'handle-events', { keep })).status, 400, String(keep));
  }
  assert.deepEqual(await pending(), before.slice(0, 2));
});
