// Check-out reminders: scheduled to rooms, released when their send time passes, answered by the
// rooms (check-out, stay, late check-out with its payment order), cancelled only while waiting,
// sent again only to rooms of a released reminder that have not answered.
import { ok, ApiError } from './envelope.mjs';
import { int_field, text_field, range_field, paging, page_of } from './fields.mjs';
import { check_store, rooms_of, by_newest, find } from './lookup.mjs';
import { now_seconds } from './time.mjs';

export const WAITING = 0;
export const RELEASED = 1;
export const CANCELLED = 2;

/** Answers of a room: 0 none yet, 1 check-out, 2 stay extension, 3 late check-out. */
export const NO_ANSWER = 0;
export const LATE_CHECK_OUT = 3;

const seconds_of = (v) => (typeof v === 'number' ? v : /^\d+(\.\d+)?$/.test(String(v)) ? Number(v) : NaN);

export function recount_reminder(reminder) {
  const count = (s) => reminder.responses.filter((r) => r.response_status === s).length;
  reminder.out_num = count(1);
  reminder.continue_num = count(2);
  reminder.delay_num = count(3);
}

/** Every waiting reminder whose send time has come is released. */
export function release_due(state, now = now_seconds()) {
  for (const r of state.reminders) {
    if (r.status === WAITING && r.send_time <= now) r.status = RELEASED;
  }
}

/**
 * Adds a reminder to `room_codes`; `answers` gives the seeded answer of each room (missing: none),
 * a late check-out with its payment order.
 */
export function make_reminder(state, fields, room_codes, answers = []) {
  const reminder = {
    id: state.next_id.remind++,
    room_codes: room_codes.join(','),
    send_time: now_seconds(),
    out_num: 0,
    continue_num: 0,
    delay_num: 0,
    user_name: state.staff.name,
    status: RELEASED,
    store_id: state.store.store_id,
    created_at: now_seconds(),
    responses: [],
    ...fields,
  };
  room_codes.forEach((code, i) => {
    const status = answers[i] ?? NO_ANSWER;
    const resp = {
      id: state.next_id.response++,
      room_code: code,
      response_at: status === NO_ANSWER ? 0 : reminder.send_time + 120 + i * 45,
      response_status: status,
      resent: 0,
    };
    if (status === LATE_CHECK_OUT) resp.order_id = state.add_order(code, { stay_unit: 'hour', stay_num: 2, paid_fee: '60.00' });
    reminder.responses.push(resp);
  });
  recount_reminder(reminder);
  state.reminders.push(reminder);
  return reminder;
}

const public_remind = ({ store_id, created_at, responses, ...rest }) => rest;
const public_response = ({ id, room_code, response_at, response_status }) => ({ id, room_code, response_at, response_status });

function response_by_id(state, id) {
  for (const reminder of state.reminders) {
    const resp = reminder.responses.find((x) => x.id === id);
    if (resp) return { reminder, resp };
  }
  return undefined;
}

// ---- endpoints ----

export function remind_list({ fields, state, session }) {
  check_store(fields, session);
  release_due(state);
  const p = paging(fields, 'limit');
  // The room number as typed: "0301" finds room 0301, never 301.
  const room_code = text_field(fields, 'room_code');
  const status = int_field(fields, 'status');
  const time = range_field(fields, 'time', seconds_of);
  const rows = state.reminders
    .filter((r) => room_code === undefined || r.room_codes.split(',').includes(room_code))
    .filter((r) => status === undefined || r.status === status)
    .filter((r) => !time || (r.send_time >= time[0] && r.send_time <= time[1]))
    .sort(by_newest('send_time'));
  return ok({ data: page_of(rows, p).map(public_remind), total: rows.length });
}

export function cancel_remind({ fields, state }) {
  release_due(state);
  const id = int_field(fields, 'id', { required: true });
  const r = find(state.reminders, 'id', id, '提醒');
  if (r.status !== WAITING) throw new ApiError(400, '只能取消待发布的提醒');
  r.status = CANCELLED;
  return ok(null, '取消成功');
}

export function remind_info({ fields, state }) {
  release_due(state);
  const id = int_field(fields, 'id', { required: true });
  const room_code = text_field(fields, 'room_code');
  const status = int_field(fields, 'response_status');
  const r = find(state.reminders, 'id', id, '提醒');
  return ok(
    r.responses
      .filter((x) => room_code === undefined || x.room_code === room_code)
      .filter((x) => status === undefined || x.response_status === status)
      .map(public_response),
  );
}

export function resend_remind({ fields, state }) {
  release_due(state);
  const id = int_field(fields, 'id', { required: true });
  int_field(fields, 'status', { min: 0, max: 3 });
  const found = response_by_id(state, id);
  if (!found) throw new ApiError(404, '房间响应不存在');
  const { reminder, resp } = found;
  if (reminder.status === WAITING) throw new ApiError(400, '提醒尚未发送，不能重新发送');
  if (reminder.status === CANCELLED) throw new ApiError(400, '提醒已取消，不能重新发送');
  if (resp.response_status !== NO_ANSWER) throw new ApiError(400, '该房间已响应，无需重新发送');
  resp.resent += 1;
  return ok(null, '重新发送成功');
}

export function add_remind({ fields, state, session }) {
  check_store(fields, session);
  const send_time = int_field(fields, 'send_time', { required: true, min: 0 });
  const rooms = rooms_of(state, fields.room_info, 'room_info');
  make_reminder(state, { send_time, status: WAITING }, rooms.map((r) => r.room_code));
  release_due(state);
  return ok(null, '发送成功');
}

/** The payment order of a reminder answer, by the answer's id. */
export function answer_order(state, id) {
  const resp = response_by_id(state, id)?.resp;
  return resp?.order_id ? state.orders.get(resp.order_id) : undefined;
}

// ---- admin: a room answers ----

/**
 * Room `room_code` answers reminder `id` with `response_status` (1 check-out, 2 stay, 3 late
 * check-out, the last with a payment order whose fields `order` may set). Only a released
 * reminder can be answered, and only once by each room. Throws ApiError when refused.
 */
export function answer_reminder(state, body) {
  release_due(state);
  const id = Number(body.id);
  const reminder = state.reminders.find((r) => r.id === id);
  if (!reminder) throw new ApiError(404, `no reminder ${body.id}`);
  if (reminder.status !== RELEASED) throw new ApiError(400, `reminder ${id} is ${reminder.status === WAITING ? 'still waiting' : 'cancelled'}`);
  const status = Number(body.response_status);
  if (![1, 2, 3].includes(status)) throw new ApiError(400, 'response_status must be 1, 2 or 3');
  const resp = reminder.responses.find((x) => x.room_code === String(body.room_code));
  if (!resp) throw new ApiError(404, `room ${body.room_code} is not in reminder ${id}`);
  if (resp.response_status !== NO_ANSWER) throw new ApiError(400, `room ${resp.room_code} has answered already`);
  const order = body.order ?? {};
  if (typeof order !== 'object' || Array.isArray(order)) throw new ApiError(400, 'order must be an object');
  resp.response_status = status;
  resp.response_at = now_seconds();
  if (status === LATE_CHECK_OUT) resp.order_id = state.add_order(resp.room_code, order);
  recount_reminder(reminder);
  return {
    response: public_response(resp),
    order: resp.order_id ? { ...state.orders.get(resp.order_id) } : null,
    reminder: public_remind(reminder),
  };
}
