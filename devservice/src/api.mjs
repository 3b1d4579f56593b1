// The thirty endpoints of the hotel service API, answering from the in-memory demo hotel.
// Each handler gets {fields, state, session, options, console_line} and returns an envelope
// or throws an ApiError.
import { ok, ApiError, bad_field, not_found } from './envelope.mjs';
import { int_field, text_field, range_field, paging, page_of, has } from './fields.mjs';
import { MOBILE_RE, mask_account } from './auth.mjs';
import { check_store, rooms_of, by_newest, find } from './lookup.mjs';
import { remind_list, cancel_remind, remind_info, resend_remind, add_remind, answer_order } from './reminders.mjs';
import { notice_list, add_notice, update_notice, notice_detail, release_notice, off_notice } from './notices.mjs';
import { version_for } from './state.mjs';
import { now_seconds, format_local, format_date, parse_local } from './time.mjs';

const VIP_TYPES = ['wz', 'gy', 'my', 'js', 'hz', 'sy', 'qt'];
const seconds_of = (v) => (typeof v === 'number' ? v : /^\d+(\.\d+)?$/.test(String(v)) ? Number(v) : NaN);

const public_event = ({ store_id, ...rest }) => rest;
const public_complaint = ({ store_id, handle_time, complain_replay, ...rest }) => rest;
const public_unit = ({ vip_customer_id, vip_customer_name, start_time, end_time, video_status, vip_type }) => ({
  vip_customer_id,
  vip_customer_name,
  start_time,
  end_time,
  video_status,
  vip_type,
});

// ---- login ----

function send_sms({ fields, options, console_line }) {
  const account = text_field(fields, 'account', { required: true });
  if (!MOBILE_RE.test(account)) throw new ApiError(400, '手机号格式不正确');
  if (fields.model !== 'login') throw bad_field('model');
  console_line(`短信验证码已发送至 ${mask_account(account)}：${options.sms_code}`);
  return ok(null, '验证码发送成功');
}

function login({ fields, state, options, sessions }) {
  const account = text_field(fields, 'account', { required: true });
  const code = text_field(fields, 'code', { required: true });
  if (!MOBILE_RE.test(account)) throw new ApiError(400, '手机号格式不正确');
  if (code !== options.sms_code) throw new ApiError(10001, '验证码错误');
  const { token } = sessions.create(account, state.store);
  return ok(
    {
      token,
      uuid: state.staff.uuid,
      user_info: { store_id: state.store.store_id, store_name: state.store.store_name, uuid: state.staff.uuid },
      store: { store_id: state.store.store_id },
    },
    '登录成功',
  );
}

// ---- rooms, storage, version ----

function store_room_list({ fields, state }) {
  if (fields.limit !== undefined && fields.limit !== 'all') int_field(fields, 'limit', { min: 1 });
  const only_devices = int_field(fields, 'is_device');
  void only_devices; // every demo room has its device
  if (int_field(fields, 'is_group_floor') === 1) {
    return ok(state.floors.map((f) => ({ floor: f.floor, list: f.list.map((r) => ({ ...r })) })));
  }
  return ok(state.rooms.map((r) => ({ ...r })));
}

// Fresh temporary credentials for one upload; the storage admits only these (oss-credentials.mjs).
function oss_signature({ oss_credentials }) {
  return ok(oss_credentials.issue());
}

function latest_version({ fields, state }) {
  const arch = text_field(fields, 'arch') ?? '';
  const os = text_field(fields, 'os') ?? '';
  return ok(version_for(state, os, arch));
}

// ---- payment orders (late check-outs and reminder answers) ----

function paid_info({ fields, state }) {
  const order_id = text_field(fields, 'order_id');
  let order;
  if (order_id !== undefined) {
    order = state.orders.get(order_id);
  } else {
    order = answer_order(state, int_field(fields, 'id', { required: true }));
  }
  if (!order) throw not_found('订单');
  return ok({ ...order });
}

// ---- room events ----

function event_list({ fields, state, session }) {
  check_store(fields, session);
  const room_code = text_field(fields, 'room_code');
  const is_handle = int_field(fields, 'is_handle', { min: 0, max: 2 });
  const event_type = int_field(fields, 'event_type', { min: 0, max: 5 });
  const time = range_field(fields, 'time', seconds_of);
  const rows = state.events
    .filter((e) => String(e.store_id) === String(session.store_id))
    .filter((e) => room_code === undefined || e.room_code === room_code)
    .filter((e) => is_handle === undefined || e.is_handle === is_handle)
    .filter((e) => event_type === undefined || e.event_type === event_type)
    .filter((e) => !time || (e.created_at >= time[0] && e.created_at <= time[1]))
    .sort(by_newest('created_at'));
  if (!has(fields.page)) return ok(rows.map(public_event)); // the pending list is not paged
  const p = paging(fields, 'limit');
  return ok({ data: page_of(rows, p).map(public_event), total: rows.length });
}

function handle_event({ fields, state }) {
  const id = int_field(fields, 'id', { required: true });
  const result = int_field(fields, 'result', { required: true, min: 0, max: 1 });
  const reason = result === 0 ? text_field(fields, 'reason', { required: true, max: 200 }) : undefined;
  if (reason !== undefined && reason.trim() === '') throw new ApiError(400, '请输入拒绝受理原因');
  const e = find(state.events, 'id', id, '事件');
  if (e.is_handle !== 0) throw new ApiError(400, '该事件已处理');
  e.is_handle = result === 1 ? 1 : 2;
  e.handled_name = state.staff.name;
  e.handled_time = now_seconds();
  e.note = reason ?? '';
  return ok(null, result === 1 ? '受理成功' : '已拒绝受理');
}

// ---- units ----

function vip_query({ fields, state, session }) {
  check_store(fields, session);
  const p = paging(fields, 'page_size');
  const name = text_field(fields, 'vip_customer_name');
  const type = text_field(fields, 'vip_type');
  const rows = state.units
    .filter((u) => name === undefined || u.vip_customer_name.includes(name))
    .filter((u) => type === undefined || u.vip_type === type)
    .sort((a, b) => b.vip_customer_id - a.vip_customer_id);
  return ok({ rows: page_of(rows, p).map(public_unit), total: rows.length });
}

function unit_body(fields, state, session) {
  check_store(fields, session);
  const vip_customer_name = text_field(fields, 'vip_customer_name', { required: true, max: 100 });
  const vip_type = text_field(fields, 'vip_type', { required: true });
  if (!VIP_TYPES.includes(vip_type)) throw bad_field('vip_type');
  const start_time = text_field(fields, 'start_time', { required: true });
  const end_time = text_field(fields, 'end_time', { required: true });
  const start = parse_local(start_time);
  const end = parse_local(end_time);
  if (!Number.isFinite(start)) throw bad_field('start_time');
  if (!Number.isFinite(end)) throw bad_field('end_time');
  if (end < start) throw new ApiError(400, '结束时间不能早于开始时间');
  const video_status = int_field(fields, 'video_status', { required: true, min: 0, max: 1 });
  const body = { vip_customer_name, vip_type, start_time, end_time, video_status, voice: '', pics: '', video_url: '' };
  if (video_status === 1) {
    body.pics = text_field(fields, 'pics', { required: true });
    body.voice = text_field(fields, 'voice', { max: 150 }) ?? '';
  } else {
    body.video_url = text_field(fields, 'video_url', { required: true });
  }
  return body;
}

function vip_add({ fields, state, session }) {
  const body = unit_body(fields, state, session);
  state.units.push({ vip_customer_id: state.next_id.unit++, ...body, store_id: session.store_id });
  return ok(null, '添加成功');
}

function vip_update({ fields, state, session }) {
  const id = int_field(fields, 'vip_customer_id', { required: true });
  const u = find(state.units, 'vip_customer_id', id, '单位');
  Object.assign(u, unit_body(fields, state, session));
  return ok(null, '修改成功');
}

function vip_info({ fields, state, session }) {
  check_store(fields, session);
  const id = int_field(fields, 'vip_customer_id', { required: true });
  const u = find(state.units, 'vip_customer_id', id, '单位');
  const { vip_customer_name, vip_type, start_time, end_time, video_status, voice, pics, video_url } = u;
  return ok({ vip_customer_name, vip_type, start_time, end_time, video_status, voice, pics, video_url });
}

function vip_del({ fields, state, session }) {
  check_store(fields, session);
  const id = int_field(fields, 'vip_customer_id', { required: true });
  find(state.units, 'vip_customer_id', id, '单位');
  state.units = state.units.filter((u) => u.vip_customer_id !== id);
  state.checkins = state.checkins.filter((c) => c.vip_customer_id !== id);
  return ok(null, '删除成功');
}

// ---- check-ins ----

function checkin_list({ fields, state, session }) {
  check_store(fields, session);
  const p = paging(fields, 'page_size');
  const room_text = text_field(fields, 'room_id'); // the room number as typed, or a room id
  const name = text_field(fields, 'vip_customer_name');
  const time = range_field(fields, 'time', parse_local);
  const rows = state.checkins
    .map((c) => {
      const unit = state.units.find((u) => u.vip_customer_id === c.vip_customer_id);
      const room = state.rooms.find((r) => r.id === c.room_id);
      return {
        vip_customer_name: unit?.vip_customer_name ?? '',
        start_time: c.start_time,
        end_time: c.end_time,
        room_code: room?.room_code ?? '',
        create_time: c.create_time,
        room_id: c.room_id,
      };
    })
    .filter((r) => room_text === undefined || r.room_code.includes(room_text) || String(r.room_id) === room_text)
    .filter((r) => name === undefined || r.vip_customer_name.includes(name))
    .filter((r) => {
      if (!time) return true;
      const start = parse_local(r.start_time);
      return start >= time[0] && start <= time[1];
    })
    .sort((a, b) => (a.create_time < b.create_time ? 1 : a.create_time > b.create_time ? -1 : a.room_id - b.room_id));
  return ok({ rows: page_of(rows, p), total: rows.length });
}

function set_checkin({ fields, state, session }) {
  if (fields.vip_customer_id === '') {
    // Cancel: the room's check-in ends.
    const room_id = int_field(fields, 'room_id', { required: true });
    const before = state.checkins.length;
    state.checkins = state.checkins.filter((c) => c.room_id !== room_id);
    if (state.checkins.length === before) throw not_found('入住记录');
    return ok(null, '取消入住成功');
  }
  check_store(fields, session);
  const id = int_field(fields, 'vip_customer_id', { required: true });
  find(state.units, 'vip_customer_id', id, '单位');
  const end_time = text_field(fields, 'end_time', { required: true });
  const end = parse_local(end_time);
  if (!Number.isFinite(end)) throw bad_field('end_time');
  const now = now_seconds();
  if (end <= now) throw new ApiError(400, '退房时间不能早于当前时间');
  const rooms = rooms_of(state, fields.room_id, 'room_id');
  const ids = new Set(rooms.map((r) => r.id));
  state.checkins = state.checkins.filter((c) => !ids.has(c.room_id));
  for (const r of rooms) {
    state.checkins.push({
      vip_customer_id: id,
      room_id: r.id,
      start_time: format_local(now),
      end_time: format_local(end),
      create_time: format_local(now, true),
      store_id: session.store_id,
    });
  }
  return ok(null, '入住成功');
}

function vip_list({ fields, state, session }) {
  check_store(fields, session);
  const today = format_date(now_seconds());
  return ok(
    state.units
      .filter((u) => u.end_time >= today)
      .map(({ vip_customer_id, vip_customer_name }) => ({ vip_customer_id, vip_customer_name })),
  );
}

// ---- complaints ----

function complain_list({ fields, state, session }) {
  check_store(fields, session);
  const p = paging(fields, 'limit');
  const room_code = text_field(fields, 'room_code');
  const is_handle = int_field(fields, 'is_handle', { min: 0, max: 3 });
  const rows = state.complaints
    .filter((c) => String(c.store_id) === String(session.store_id))
    .filter((c) => room_code === undefined || c.room_code === room_code)
    .filter((c) => is_handle === undefined || c.is_handle === is_handle)
    .sort(by_newest('create_time'));
  return ok({ data: page_of(rows, p).map(public_complaint), total: rows.length });
}

function complain_handle({ fields, state, session }) {
  check_store(fields, session);
  const id = int_field(fields, 'id', { required: true });
  const reason = text_field(fields, 'reason', { required: true, max: 500 });
  int_field(fields, 'result', { required: true, min: 0, max: 1 });
  int_field(fields, 'reply', { min: 0, max: 1 });
  const c = find(state.complaints, 'id', id, '投诉');
  if (c.is_handle === 2 || c.is_handle === 3) throw new ApiError(400, '该投诉已处理');
  c.is_handle = 2;
  c.handle_time = now_seconds();
  c.complain_replay = reason;
  return ok(null, '处理成功');
}

function complain_info({ fields, state, session }) {
  check_store(fields, session);
  const c = find(state.complaints, 'id', int_field(fields, 'id', { required: true }), '投诉');
  const { complain_no, room_code, create_time, is_handle, handle_time, complain_replay } = c;
  return ok({ complain_no, room_code, create_time, is_handle, handle_time, complain_replay });
}

// method + path -> handler; `open` endpoints need no login.
export const ROUTES = new Map(
  [
    ['POST', '/reception/login', login, true],
    ['POST', '/reception/send_sms', send_sms, true],
    ['GET', '/app/store_room_list', store_room_list],
    ['POST', '/ali_oss_signature', oss_signature],
    ['GET', '/reception/remindList', remind_list],
    ['PUT', '/reception/cancelRemind', cancel_remind],
    ['GET', '/reception/remindInfo', remind_info],
    ['GET', '/reception/paidInfo', paid_info],
    ['GET', '/reception/resendRemind', resend_remind],
    ['POST', '/reception/addRemind', add_remind],
    ['GET', '/reception/eventList', event_list],
    ['POST', '/reception/handleEvent', handle_event],
    ['GET', '/reception/latestVersion', latest_version, true],
    ['GET', '/app/noticeList', notice_list],
    ['POST', '/app/addNotice', add_notice],
    ['PUT', '/app/updateNotice', update_notice],
    ['GET', '/app/noticeDetail', notice_detail],
    ['PUT', '/app/releaseNotice', release_notice],
    ['PUT', '/app/offNotice', off_notice],
    ['GET', '/store_vip_customer/query', vip_query],
    ['POST', '/store_vip_customer/add', vip_add],
    ['POST', '/store_vip_customer/update', vip_update],
    ['GET', '/store_vip_customer/info', vip_info],
    ['POST', '/store_vip_customer/del', vip_del],
    ['GET', '/app/store_vip_customer/get_checkin_list', checkin_list],
    ['POST', '/app/store_vip_customer/set_checkin', set_checkin],
    ['GET', '/app/store_vip_customer/get_vip_list', vip_list],
    ['GET', '/reception/complain/get_list', complain_list],
    ['POST', '/reception/complain/handle', complain_handle],
    ['POST', '/reception/complain/info', complain_info],
  ].map(([method, path, handler, open = false]) => [`${method} ${path}`, { method, path, handler, open }]),
);

export const API_PATHS = new Set([...ROUTES.values()].map((r) => r.path));
