// Calls for tests and demos under /__admin/ (loopback only, no login): push room events and
// complaints, make a room answer a check-out reminder, accept older pending events as another desk,
// seed rows into a list, make an endpoint fail, read what the app sent, steer the channel, play dead
// for a while, steer the object storage (refuse credentials, drop a part, slow parts) and list what
// it keeps, reset.
import { ok, ApiError } from './envelope.mjs';
import { DEMO_STORE_ID, EVENT_TYPE_NAMES, set_version, version_for } from './state.mjs';
import { now_seconds, format_date } from './time.mjs';
import { MAX_SEED, SEED_LISTS, seed_rows } from './seed.mjs';
import { answer_reminder } from './reminders.mjs';
import { by_newest } from './lookup.mjs';

const GOODS = [
  ['矿泉水', 2],
  ['牙刷', 1],
  ['毛巾', 2],
];

const fail = (status, message) => ({ status, body: { code: status, message, data: null } });
const done = (data = null, message = 'success') => ({ status: 200, body: ok(data, message) });

const int_or = (v, fallback) => {
  if (v === undefined || v === null || v === '') return fallback;
  const n = Number(v);
  return Number.isSafeInteger(n) ? n : NaN;
};

function strip_store({ store_id, ...rest }) {
  return rest;
}

function push_event(svc, body) {
  const state = svc.state;
  const event_type = int_or(body.event_type, 5);
  if (!(event_type >= 0 && event_type <= 5)) return fail(400, 'event_type must be 0 to 5');
  const store_id = body.store_id ?? DEMO_STORE_ID;
  const room_code = body.room_code === undefined ? state.rooms[0].room_code : String(body.room_code);
  const order = body.order ?? {};
  if (typeof order !== 'object' || Array.isArray(order)) return fail(400, 'order must be an object');
  const fields = { ...body, event_type, room_code, store_id, is_handle: 0, handled_name: '', handled_time: 0 };
  delete fields.id;
  delete fields.order;
  fields.created_at = int_or(body.created_at, now_seconds());
  if (event_type === 3 && body.connect_data === undefined) {
    const [goods_name, goods_num] = GOODS[state.events.length % GOODS.length];
    fields.goods_name = body.goods_name ?? goods_name;
    fields.goods_num = body.goods_num ?? goods_num;
    fields.connect_data = JSON.stringify({ goods_name: fields.goods_name, goods_num: fields.goods_num });
  }
  if (event_type === 2 && body.connect_id === undefined) {
    fields.connect_id = state.add_order(room_code, { stay_unit: 'hour', stay_num: 2, paid_fee: '60.00', ...order });
  }
  const event = state.add_event(fields);
  const record = strip_store(event);
  const delivered = svc.channel.push('new_room_events', record, store_id);
  svc.console_line(`推送房间事件 #${event.id} ${room_code} ${EVENT_TYPE_NAMES[event_type]} -> ${delivered} 个连接`);
  return done({ event: record, delivered });
}

// A recording's length in seconds, so that a page's rounding of it can be seen (default 1).
const MAX_VOICE_SECONDS = 60;

function push_complaint(svc, body) {
  const state = svc.state;
  const store_id = body.store_id ?? DEMO_STORE_ID;
  const seconds = body.voice_seconds === undefined ? 1 : Number(body.voice_seconds);
  if (typeof body.voice_seconds === 'string' || !(seconds >= 0.1 && seconds <= MAX_VOICE_SECONDS)) {
    return fail(400, `voice_seconds must be a number from 0.1 to ${MAX_VOICE_SECONDS}`);
  }
  const id = state.next_id.complaint++;
  const create_time = int_or(body.create_time, now_seconds());
  const complaint = {
    id,
    room_code: body.room_code === undefined ? state.rooms[0].room_code : String(body.room_code),
    complain_no: `TS${format_date(create_time).replace(/-/g, '')}${String(id).padStart(4, '0')}`,
    create_time,
    is_handle: 0,
    complain_info: body.complain_info ?? '房间卫生不太干净，请尽快处理。',
    complain_voice: body.complain_voice ?? state.add_complaint_media(id, 392 + (id % 5) * 55, seconds),
  };
  for (const [k, v] of Object.entries(body)) {
    if (!(k in complaint) && k !== 'store_id' && k !== 'voice_seconds') complaint[k] = v;
  }
  state.complaints.push({ ...complaint, handle_time: 0, complain_replay: '', store_id });
  const delivered = svc.channel.push('new_complain', complaint, store_id);
  svc.console_line(`推送投诉 #${id} ${complaint.room_code} -> ${delivered} 个连接`);
  return done({ complaint, delivered });
}

// Another desk handles the older pending events of a store: every pending event but the newest
// `keep` is accepted in the staff's name, as a colleague working the same list would.
function handle_events(svc, body) {
  const keep = int_or(body.keep, NaN);
  if (!(keep >= 0)) return fail(400, 'keep must be a whole number of 0 or more');
  const store_id = String(body.store_id ?? DEMO_STORE_ID);
  const pending = svc.state.events
    .filter((e) => e.is_handle === 0 && String(e.store_id) === store_id)
    .sort(by_newest('created_at'));
  const handled = pending.slice(keep);
  const at = now_seconds();
  for (const e of handled) Object.assign(e, { is_handle: 1, handled_name: svc.state.staff.name, handled_time: at, note: '' });
  if (handled.length > 0) svc.console_line(`已受理 ${handled.length} 个较早的待处理事件，留下 ${pending.length - handled.length} 个`);
  return done({ handled: handled.map((e) => e.id), pending: pending.length - handled.length });
}

function seed(svc, body) {
  if (!SEED_LISTS.includes(body.list)) return fail(400, `list must be one of ${SEED_LISTS.join(', ')}`);
  const count = int_or(body.count, NaN);
  if (!(count >= 1 && count <= MAX_SEED)) return fail(400, `count must be 1 to ${MAX_SEED}`);
  const fields = body.fields ?? {};
  if (typeof fields !== 'object' || Array.isArray(fields)) return fail(400, 'fields must be an object');
  const ids = seed_rows(svc.state, body.list, count, fields);
  svc.console_line(`已添加 ${count} 行到 ${body.list}`);
  return done({ list: body.list, ids });
}

// The next `times` requests to `path` (any method) fail: with HTTP `status` (400 or above) and an
// envelope of that code, or with HTTP 200 and an envelope `code` other than 200; `message` is the
// envelope's message either way.
function arm_failure(svc, body) {
  if (typeof body.path !== 'string' || !body.path.startsWith('/')) return fail(400, 'path must start with /');
  const times = int_or(body.times, 1);
  if (!(times >= 1 && times <= 1000)) return fail(400, 'times must be 1 to 1000');
  const status = int_or(body.status, undefined);
  const code = int_or(body.code, undefined);
  if ((status === undefined) === (code === undefined)) return fail(400, 'give either status or code');
  if (status !== undefined && !(status >= 400 && status <= 599)) return fail(400, 'status must be 400 to 599');
  if (code !== undefined && (Number.isNaN(code) || code === 200)) return fail(400, 'code must be a number other than 200');
  if (body.message !== undefined && typeof body.message !== 'string') return fail(400, 'message must be text');
  const failure = { times, status: status ?? 200, code: code ?? status, message: body.message ?? '模拟的失败' };
  svc.failures.set(body.path, failure);
  return done({ path: body.path, ...failure });
}

// A room answers a check-out reminder (check-out, stay, late check-out with its payment order).
function answer_remind(svc, body) {
  try {
    const answer = answer_reminder(svc.state, body);
    svc.console_line(`房间 ${answer.response.room_code} 响应退房提醒 #${answer.reminder.id}：${answer.response.response_status}`);
    return done(answer);
  } catch (err) {
    if (!(err instanceof ApiError)) throw err;
    return fail(err.code, err.message);
  }
}

const since = (list, query) => {
  const after = int_or(query.since, 0);
  return list.filter((x) => x.seq > after);
};

export async function handle_admin(svc, method, name, body, query) {
  const key = `${method} ${name}`;
  switch (key) {
    case 'POST push-event':
      return push_event(svc, body);
    case 'POST push-complaint':
      return push_complaint(svc, body);
    case 'POST seed':
      return seed(svc, body);
    case 'POST handle-events':
      return handle_events(svc, body);
    case 'POST fail':
      return arm_failure(svc, body);
    case 'POST remind-answer':
      return answer_remind(svc, body);
    case 'GET fail':
      return done(Object.fromEntries(svc.failures));
    case 'DELETE fail':
      svc.failures.clear();
      return done();
    case 'GET requests': {
      let list = since(svc.requests, query);
      if (typeof query.path === 'string') list = list.filter((r) => r.path === query.path);
      return done(list);
    }
    case 'DELETE requests':
      svc.requests = [];
      return done();
    case 'GET ws-frames': {
      let list = since(svc.channel.frames, query);
      if (typeof query.type === 'string') list = list.filter((f) => f.type === query.type);
      return done(list);
    }
    case 'DELETE ws-frames':
      svc.channel.clear_frames();
      return done();
    case 'GET ws-connections':
      return done(svc.channel.list());
    case 'POST ws-drop':
      return done({ dropped: svc.channel.drop_all(body.mode === 'terminate' ? 'terminate' : 'close') });
    case 'POST stall': {
      const ms = int_or(body.ms, NaN);
      if (!(ms >= 0 && ms <= 600_000)) return fail(400, 'ms must be 0 to 600000');
      const until = Date.now() + ms;
      const target = body.target ?? 'both';
      if (!['http', 'ws', 'both'].includes(target)) return fail(400, 'target must be http, ws or both');
      if (target !== 'ws') svc.stall_http_until = until;
      if (target !== 'http') svc.stall_ws_until = until;
      for (const wake of [...svc.stall_waiters]) wake();
      return done({ until, target });
    }
    case 'POST reset':
      svc.reset_state();
      svc.failures.clear();
      svc.requests = [];
      svc.channel.clear_frames();
      svc.stall_http_until = 0;
      svc.stall_ws_until = 0;
      for (const wake of [...svc.stall_waiters]) wake();
      if (body.sessions === true) svc.sessions.clear();
      return done();
    case 'POST oss': {
      const problem = svc.oss_credentials.configure(body);
      if (problem) return fail(400, problem);
      return done(svc.oss_credentials.state());
    }
    case 'GET oss':
      return done(svc.oss_credentials.state());
    case 'GET oss-objects':
      return done(svc.objects.list());
    case 'GET sms-code':
      return done({ sms_code: svc.options.sms_code });
    case 'POST expire-tokens':
      svc.sessions.expire_all();
      return done();
    case 'GET version':
      return done(version_for(svc.state, query.os ?? '*', query.arch ?? '*'));
    case 'POST version': {
      for (const k of ['version', 'des', 'url', 'os', 'arch']) {
        if (body[k] !== undefined && typeof body[k] !== 'string') return fail(400, `${k} must be text`);
      }
      const fields = Object.fromEntries(
        ['os', 'arch', 'version', 'des', 'url'].filter((k) => body[k] !== undefined).map((k) => [k, body[k]]),
      );
      return done(set_version(svc.state, fields));
    }
    default:
      return fail(404, `no admin call ${key}`);
  }
}
