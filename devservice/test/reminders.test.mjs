import test from 'node:test';
import assert from 'node:assert/strict';
import { get, post, put, admin, qs, logged_in_service, ok_data } from './helpers.mjs';
import { create_state } from '../src/state.mjs';
import { release_due, WAITING, RELEASED, CANCELLED } from '../src/reminders.mjs';

let svc;
let token;
let store_id;
logged_in_service((started) => ({ svc, token, store_id } = started));

const refused = (answer, code, message) => {
  assert.equal(answer.json.code, code, JSON.stringify(answer.json));
  if (message !== undefined) assert.equal(answer.json.message, message);
};
const GET = async (path, params) => ok_data(await get(svc, `${path}?${qs(params)}`, token));
const now = () => Math.floor(Date.now() / 1000);
const reminders = async (params = {}) => (await GET('/reception/remindList', { page: 1, limit: 100, store_id, ...params })).data;

/** Adds a reminder to `rooms` at `send_time` and returns its row. */
async function addReminder(send_time, rooms) {
  ok_data(await post(svc, '/reception/addRemind', { store_id, send_time, room_info: rooms }, token));
  const all = await reminders();
  return all.filter((r) => r.send_time === send_time).sort((a, b) => b.id - a.id)[0];
}
const floors = () => GET('/app/store_room_list', { limit: 'all', is_device: 1, is_group_floor: 1 });
const answer = (body) => admin(svc, 'POST', 'remind-answer', body);

test('a waiting reminder is released once its send time has passed; cancelled ones stay cancelled', () => {
  const state = create_state({ base_url: 'https://x', cdn_origin: 'https://x/cdn', objects: { put: () => undefined } });
  const t = 1_800_000_000;
  const cases = [
    // [status, send_time, status after release_due at t]
    [WAITING, t + 60, WAITING],
    [WAITING, t, RELEASED],
    [WAITING, t - 1, RELEASED],
    [CANCELLED, t - 60, CANCELLED],
    [RELEASED, t + 60, RELEASED],
  ];
  state.reminders = [];
  const made = cases.map(([status, send_time]) => state.add_reminder({ status, send_time }, ['0301'], []));
  release_due(state, t);
  assert.deepEqual(made.map((r) => r.status), cases.map(([, , after]) => after));
});

test('a reminder sent for later waits, one sent for a past minute is released at once', async () => {
  const [floor] = await floors();
  const later = await addReminder(now() + 3600, [floor.list[0], floor.list[1]]);
  assert.equal(later.status, 0);
  assert.equal(later.room_codes, `${floor.list[0].room_code},${floor.list[1].room_code}`);
  assert.deepEqual([later.out_num, later.continue_num, later.delay_num], [0, 0, 0]);
  const past = await addReminder(now() - 60, 'all');
  assert.equal(past.status, 1);
  assert.equal(past.room_codes.split(',').length, (await floors()).flatMap((f) => f.list).length);
});

test('the room filter takes the code as typed: a leading zero matters', async () => {
  const with_zero = await reminders({ room_code: '0301' });
  assert.ok(with_zero.length > 0);
  assert.ok(with_zero.every((r) => r.room_codes.split(',').includes('0301')));
  assert.deepEqual(await reminders({ room_code: '301' }), []);
});

test('only a waiting reminder can be cancelled', async () => {
  const [floor] = await floors();
  const waiting = await addReminder(now() + 3600, [floor.list[0]]);
  const released = (await reminders({ status: 1 }))[0];
  const cancelled = (await reminders({ status: 2 }))[0];
  ok_data(await put(svc, '/reception/cancelRemind', { id: waiting.id }, token));
  assert.equal((await reminders()).find((r) => r.id === waiting.id).status, 2);
  for (const row of [released, cancelled, waiting]) {
    refused(await put(svc, '/reception/cancelRemind', { id: row.id }, token), 400, '只能取消待发布的提醒');
  }
  refused(await put(svc, '/reception/cancelRemind', { id: 99999 }, token), 404);
});

test('a room answering through the admin call shows in the answers and the counts', async () => {
  const [floor] = await floors();
  const sent = await addReminder(now() - 60, floor.list.slice(0, 4));
  const [a, b, c, d] = floor.list.map((r) => r.room_code);
  const before = now();
  ok_data(await answer({ id: sent.id, room_code: a, response_status: 1 }));
  ok_data(await answer({ id: sent.id, room_code: b, response_status: 2 }));
  const late = ok_data(await answer({ id: sent.id, room_code: c, response_status: 3, order: { stay_unit: 'day', stay_num: 1, paid_fee: '268.00', payment_type: 1 } }));
  assert.equal(late.order.room_code, c);

  const row = (await reminders()).find((r) => r.id === sent.id);
  assert.deepEqual([row.out_num, row.continue_num, row.delay_num], [1, 1, 1]);
  const answers = await GET('/reception/remindInfo', { id: sent.id });
  assert.deepEqual(answers.map((x) => [x.room_code, x.response_status]), [[a, 1], [b, 2], [c, 3], [d, 0]]);
  assert.ok(answers.slice(0, 3).every((x) => x.response_at >= before && x.response_at <= now()));
  assert.equal(answers[3].response_at, 0);

  const paid = await GET('/reception/paidInfo', { id: answers[2].id });
  assert.deepEqual(
    [paid.order_id, paid.stay_unit, paid.stay_num, paid.paid_fee, paid.payment_type, paid.payment_plat, paid.room_code],
    [late.order.order_id, 'day', 1, '268.00', 1, 0, c],
  );
  refused(await get(svc, `/reception/paidInfo?${qs({ id: answers[0].id })}`, token), 404);
  const only_late = await GET('/reception/remindInfo', { id: sent.id, response_status: 3 });
  assert.deepEqual(only_late.map((x) => x.room_code), [c]);
});

test('the admin call refuses answers that no room could give', async () => {
  const [floor] = await floors();
  const waiting = await addReminder(now() + 3600, [floor.list[0]]);
  const sent = await addReminder(now() - 60, [floor.list[0], floor.list[1]]);
  const code = floor.list[0].room_code;
  ok_data(await answer({ id: sent.id, room_code: code, response_status: 1 }));
  const cases = [
    [{ id: waiting.id, room_code: code, response_status: 1 }, 400],
    [{ id: sent.id, room_code: code, response_status: 2 }, 400], // answered already
    [{ id: sent.id, room_code: floor.list[1].room_code, response_status: 0 }, 400],
    [{ id: sent.id, room_code: '9999', response_status: 1 }, 404],
    [{ id: 99999, room_code: code, response_status: 1 }, 404],
  ];
  for (const [body, status] of cases) {
    const answered = await answer(body);
    assert.equal(answered.status, status, JSON.stringify(body));
    assert.notEqual(answered.json.code, 200);
  }
  const row = (await reminders()).find((r) => r.id === sent.id);
  assert.deepEqual([row.out_num, row.continue_num, row.delay_num], [1, 0, 0]);
});

test('a reminder is sent again only to a room of a released reminder that has not answered', async () => {
  const [floor] = await floors();
  const waiting = await addReminder(now() + 3600, [floor.list[0]]);
  const sent = await addReminder(now() - 60, [floor.list[0], floor.list[1]]);
  ok_data(await answer({ id: sent.id, room_code: floor.list[0].room_code, response_status: 1 }));
  const [answered, silent] = await GET('/reception/remindInfo', { id: sent.id });
  const [not_yet] = await GET('/reception/remindInfo', { id: waiting.id });
  const resend = (row) => get(svc, `/reception/resendRemind?${qs({ id: row.id, status: row.response_status })}`, token);

  assert.equal(ok_data(await resend(silent)), null);
  assert.equal((await resend(silent)).json.message, '重新发送成功');
  refused(await resend(answered), 400, '该房间已响应，无需重新发送');
  refused(await resend(not_yet), 400, '提醒尚未发送，不能重新发送');
  ok_data(await put(svc, '/reception/cancelRemind', { id: waiting.id }, token));
  refused(await resend(not_yet), 400, '提醒已取消，不能重新发送');
  refused(await resend({ id: 99999, response_status: 0 }), 404);
});

test('announcements: rooms and flags are kept; release once, take down once released, edit only while in force', async () => {
  const [floor] = await floors();
  const rooms = floor.list.slice(0, 2);
  const body = { user_id: 'u1', store_id, title: '规则公告', content: '内容', is_release: 0, room_info: rooms };
  ok_data(await post(svc, '/app/addNotice', body, token));
  const find = async () => (await GET('/app/noticeList', { page: 1, limit: 100, store_id, title: '规则公告' })).data[0];
  const { id } = await find();
  const release = () => put(svc, '/app/releaseNotice', { id }, token);
  const off = () => put(svc, '/app/offNotice', { id }, token);

  refused(await off(), 400, '公告尚未发布');
  ok_data(await release());
  refused(await release(), 400, '公告已发布');
  // An edit sends is_release 0: the announcement waits to be released again, with its new rooms.
  ok_data(await put(svc, '/app/updateNotice', { ...body, room_info: [rooms[1]], id }, token));
  assert.deepEqual([(await find()).is_release, (await find()).is_enable], [0, 1]);
  assert.deepEqual((await GET('/app/noticeDetail', { id })).room_info, [{ room_id: rooms[1].id }]);
  ok_data(await release());
  ok_data(await off());
  assert.deepEqual([(await find()).is_release, (await find()).is_enable], [1, 0]);
  refused(await off(), 400, '公告已下架');
  refused(await release(), 400, '公告已下架');
  refused(await put(svc, '/app/updateNotice', { ...body, id }, token), 400, '公告已下架，不能修改');

  const too_long = await post(svc, '/app/addNotice', { ...body, content: 'x'.repeat(501) }, token);
  refused(too_long, 400, '参数错误：content');
  const no_rooms = await post(svc, '/app/addNotice', { ...body, room_info: [] }, token);
  refused(no_rooms, 400, '参数错误：room_info');
});
