// Rows added to a list on demand, so that paging at 20 and 40 rows can be tried: events,
// complaints, reminders, notices, check-ins and units of the demo store. Each row is a plain demo
// row of its list; `fields` (optional) is laid over every row, so a test can seed, for example,
// refused guest-needs events only.
import { DEMO_STORE_ID } from './state.mjs';
import { make_notice } from './notices.mjs';
import { now_seconds, format_date, format_local } from './time.mjs';

export const SEED_LISTS = ['events', 'complaints', 'reminders', 'notices', 'checkins', 'units'];
export const MAX_SEED = 500;

const VIP_TYPES = ['wz', 'gy', 'my', 'js', 'hz', 'sy', 'qt'];

// Rows are spread over the last days, older than the demo rows, one minute apart.
const older = (i) => now_seconds() - 7 * 86400 - i * 60;

const SEEDERS = {
  events(state, i, fields) {
    const room = state.rooms[i % state.rooms.length];
    const event_type = i % 6;
    const created_at = older(i);
    const row = { room_code: room.room_code, event_type, created_at, is_handle: 1, handled_name: state.staff.name, handled_time: created_at + 120, ...fields };
    if (row.event_type === 3 && fields.connect_data === undefined) {
      row.goods_name = fields.goods_name ?? '矿泉水';
      row.goods_num = fields.goods_num ?? 1 + (i % 3);
      row.connect_data = JSON.stringify({ goods_name: row.goods_name, goods_num: row.goods_num });
    }
    if (row.event_type === 2 && fields.connect_id === undefined) row.connect_id = state.add_order(row.room_code, { paid_status: 5 });
    if (row.is_handle === 0) row.handled_time = 0;
    return state.add_event(row).id;
  },
  complaints(state, i, fields) {
    const id = state.next_id.complaint++;
    const create_time = older(i);
    state.complaints.push({
      id,
      room_code: state.rooms[i % state.rooms.length].room_code,
      complain_no: `TS${format_date(create_time).replace(/-/g, '')}${String(id).padStart(4, '0')}`,
      create_time,
      is_handle: 2,
      complain_info: `第 ${i + 1} 条投诉`,
      complain_voice: state.add_complaint_media(id, 392 + (i % 5) * 55),
      handle_time: create_time + 900,
      complain_replay: '已收到您的反馈，我们将尽快解决您的投诉。',
      store_id: DEMO_STORE_ID,
      ...fields,
    });
    return id;
  },
  reminders(state, i, fields) {
    const codes = [0, 1, 2].map((k) => state.rooms[(i + k) % state.rooms.length].room_code);
    return state.add_reminder({ send_time: older(i), ...fields }, codes, [1, 0, 2]).id;
  },
  notices(state, i, fields) {
    return make_notice(state, {
      title: `公告 ${i + 1}`,
      content: `第 ${i + 1} 条公告的内容。`,
      is_release: 1,
      is_enable: 1,
      created_at: older(i),
      ...fields,
    }).id;
  },
  units(state, i, fields) {
    const id = state.next_id.unit++;
    const start = older(i);
    state.units.push({
      vip_customer_id: id,
      vip_customer_name: `协议单位 ${i + 1}`,
      vip_type: VIP_TYPES[i % VIP_TYPES.length],
      start_time: format_date(start),
      end_time: format_date(start + 365 * 86400),
      video_status: 1,
      voice: '欢迎光临。',
      pics: '',
      video_url: '',
      store_id: DEMO_STORE_ID,
      ...fields,
    });
    return id;
  },
  checkins(state, i, fields) {
    const unit = state.units[i % state.units.length];
    const room = state.rooms[i % state.rooms.length];
    const start = older(i);
    state.checkins.push({
      vip_customer_id: unit.vip_customer_id,
      room_id: room.id,
      start_time: format_local(start),
      end_time: format_local(start + 2 * 86400),
      create_time: format_local(start, true),
      store_id: DEMO_STORE_ID,
      ...fields,
    });
    return room.id;
  },
};

/** Adds `count` rows to `list`; returns the ids (room ids for check-ins) of the rows made. */
export function seed_rows(state, list, count, fields = {}) {
  const seeder = SEEDERS[list];
  const ids = [];
  for (let i = 0; i < count; i++) ids.push(seeder(state, i, fields));
  return ids;
}
