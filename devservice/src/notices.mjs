// Announcements to guest rooms: each keeps its rooms (or "all"), whether it is released and
// whether it is in force. A new or edited one waits to be released; only one in force can be
// edited, released (once) or taken down (once released).
import { ok, ApiError } from './envelope.mjs';
import { int_field, text_field, paging, page_of } from './fields.mjs';
import { check_store, rooms_of, find } from './lookup.mjs';
import { now_seconds } from './time.mjs';

/** Adds an announcement to `rooms` (room records, or "all"). */
export function make_notice(state, { title, content, is_release = 0, is_enable = 1, rooms = 'all', ...rest }) {
  const all = rooms === 'all';
  const chosen = all ? state.rooms : rooms;
  const notice = {
    id: state.next_id.notice++,
    title,
    content,
    is_release,
    is_enable,
    room_detail: all ? 'all' : chosen.map((r) => r.room_code).join(','),
    room_info: chosen.map((r) => ({ room_id: r.id })),
    user_id: state.staff.uuid,
    store_id: state.store.store_id,
    created_at: now_seconds(),
    ...rest,
  };
  state.notices.push(notice);
  return notice;
}

const public_notice = ({ id, title, content, is_release, is_enable }) => ({ id, title, content, is_release, is_enable });

// ---- endpoints ----

export function notice_list({ fields, state, session }) {
  check_store(fields, session);
  const p = paging(fields, 'limit');
  const title = text_field(fields, 'title');
  const room_code = text_field(fields, 'room_code');
  const room = room_code === undefined ? undefined : state.rooms.find((r) => r.room_code === room_code);
  const rows = state.notices
    .filter((n) => title === undefined || n.title.includes(title))
    .filter((n) => room_code === undefined || (room && n.room_info.some((x) => x.room_id === room.id)))
    .sort((a, b) => b.id - a.id);
  return ok({ data: page_of(rows, p).map(public_notice), total: rows.length });
}

function notice_body(fields, state, session) {
  check_store(fields, session);
  text_field(fields, 'user_id');
  const title = text_field(fields, 'title', { required: true, max: 100 });
  const content = text_field(fields, 'content', { required: true, max: 500 });
  const is_release = int_field(fields, 'is_release', { min: 0, max: 1 }) ?? 0;
  const rooms = fields.room_info === 'all' ? 'all' : rooms_of(state, fields.room_info, 'room_info');
  return { title, content, is_release, rooms };
}

export function add_notice({ fields, state, session }) {
  const { rooms, ...body } = notice_body(fields, state, session);
  make_notice(state, { ...body, rooms, user_id: fields.user_id ?? state.staff.uuid, store_id: session.store_id });
  return ok(null, '添加成功');
}

export function update_notice({ fields, state, session }) {
  const id = int_field(fields, 'id', { required: true });
  const n = find(state.notices, 'id', id, '公告');
  const { rooms, ...body } = notice_body(fields, state, session);
  if (n.is_enable === 0) throw new ApiError(400, '公告已下架，不能修改');
  const all = rooms === 'all';
  const chosen = all ? state.rooms : rooms;
  Object.assign(n, body, {
    room_detail: all ? 'all' : chosen.map((r) => r.room_code).join(','),
    room_info: chosen.map((r) => ({ room_id: r.id })),
  });
  return ok(null, '修改成功');
}

export function notice_detail({ fields, state }) {
  const n = find(state.notices, 'id', int_field(fields, 'id', { required: true }), '公告');
  return ok({
    title: n.title,
    content: n.content,
    room_detail: n.room_detail,
    room_info: n.room_info.map((x) => ({ ...x })),
  });
}

export function release_notice({ fields, state }) {
  const n = find(state.notices, 'id', int_field(fields, 'id', { required: true }), '公告');
  if (n.is_enable === 0) throw new ApiError(400, '公告已下架');
  if (n.is_release === 1) throw new ApiError(400, '公告已发布');
  n.is_release = 1;
  return ok(null, '发布成功');
}

export function off_notice({ fields, state }) {
  const n = find(state.notices, 'id', int_field(fields, 'id', { required: true }), '公告');
  if (n.is_enable === 0) throw new ApiError(400, '公告已下架');
  if (n.is_release === 0) throw new ApiError(400, '公告尚未发布');
  n.is_enable = 0;
  return ok(null, '下架成功');
}
