// The seeded demo hotel: one store with rooms on several floors, pending and handled room events,
// payment orders, check-out reminders with answers, announcements, complaints with recordings,
// contracted units and their check-ins. Everything lives in memory; reset makes it afresh.
import fs from 'node:fs';
import { wav_tone, png_picture, mp4_stand_in } from './media.mjs';
import { now_seconds, format_local, format_date } from './time.mjs';
import { make_reminder } from './reminders.mjs';
import { make_notice } from './notices.mjs';
import { installer_path } from './installers.mjs';

export const DEMO_STORE_ID = 1001;
export const DEMO_STORE_NAME = 'Kestrova示范酒店';
// The app's own version (from the top CMakeLists.txt), so that by default no upgrade is offered.
export const APP_VERSION = (() => {
  try {
    const cmake = fs.readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8');
    return /project\(\s*kestrova\s+VERSION\s+([0-9.]+)/.exec(cmake)?.[1] ?? '1.0.3';
  } catch {
    return '1.0.3';
  }
})();

const RELEASE_NOTES = '1. 优化待处理事件的提醒\n2. 修复已知问题';

/** The release offered to a host that reports `os` and `arch`: the closest entry wins. */
export function version_for(state, os, arch) {
  const v = state.versions;
  return { ...(v.get(`${os}/${arch}`) ?? v.get(`${os}/*`) ?? v.get('*/*')) };
}

/** Sets fields of the release offered to `os`/`arch` ("*" for any), starting from what it gets now. */
export function set_version(state, { os = '*', arch = '*', ...fields }) {
  const entry = { ...version_for(state, os, arch), ...fields };
  state.versions.set(`${os}/${arch}`, entry);
  return { ...entry };
}

const STAFF = { uuid: 'staff-7f3a9c21', name: '前台小王' };
const FLOORS = [3, 5, 6, 8];
const ROOMS_PER_FLOOR = 8;

export const EVENT_TYPE_NAMES = ['退房', '客房续住', '延时退房', '客需服务', '叫醒超时', '呼叫打扫'];

function make_floors() {
  const floors = [];
  let id = 201;
  for (const floor of FLOORS) {
    const list = [];
    for (let n = 1; n <= ROOMS_PER_FLOOR; n++) {
      const room_code = `${String(floor).padStart(2, '0')}${String(n).padStart(2, '0')}`;
      const mac = `A4:C1:38:${floor.toString(16).padStart(2, '0').toUpperCase()}:${n
        .toString(16)
        .padStart(2, '0')
        .toUpperCase()}:${(id % 256).toString(16).padStart(2, '0').toUpperCase()}`;
      list.push({ id, mac, room_code });
      id++;
    }
    floors.push({ floor: String(floor), list });
  }
  return floors;
}

const GOODS = [
  ['矿泉水', 2],
  ['一次性牙刷', 1],
  ['浴巾', 2],
  ['拖鞋', 1],
  ['枕头', 1],
  ['充电线', 1],
];

export function create_state({ base_url, cdn_origin, objects }) {
  const now = now_seconds();
  const floors = make_floors();
  const rooms = floors.flatMap((f) => f.list);
  const room = (code) => rooms.find((r) => r.room_code === code);

  const state = {
    store: { store_id: DEMO_STORE_ID, store_name: DEMO_STORE_NAME },
    staff: { ...STAFF },
    floors,
    rooms,
    events: [],
    orders: new Map(),
    reminders: [],
    notices: [],
    complaints: [],
    units: [],
    checkins: [],
    // The latest release per platform ("os/arch", either part may be "*"): by default the app's
    // own version, so no upgrade is offered; Linux hosts get the signed test installer.
    versions: new Map([
      [
        '*/*',
        {
          version: APP_VERSION,
          des: RELEASE_NOTES,
          url: `${base_url}/downloads/kestrova-setup-${APP_VERSION}.exe`,
        },
      ],
      ['linux/*', { version: APP_VERSION, des: RELEASE_NOTES, url: `${base_url}${installer_path()}` }],
    ]),
    media: new Map(), // path -> {type, body}
    next_id: { event: 5001, order: 9001, remind: 301, response: 7001, notice: 41, complaint: 601, unit: 81 },
  };

  // Payment orders behind late check-outs and reminder answers.
  const add_order = (room_code, fields) => {
    const order_id = `KO${state.next_id.order++}`;
    state.orders.set(order_id, {
      order_id,
      paid_status: 2,
      payment_plat: 0,
      stay_unit: 'hour',
      stay_num: 2,
      payment_type: 0,
      paid_fee: '60.00',
      room_code,
      ...fields,
    });
    return order_id;
  };

  const add_event = (fields) => {
    const event = {
      id: state.next_id.event++,
      room_code: '',
      created_at: now,
      event_type: 5,
      connect_id: '',
      connect_data: '',
      goods_name: '',
      goods_num: 0,
      is_handle: 0,
      handled_name: '',
      handled_time: 0,
      note: '',
      store_id: DEMO_STORE_ID,
      ...fields,
    };
    state.events.push(event);
    return event;
  };
  state.add_event = add_event;
  state.add_order = add_order;

  // Pending events of all six types, a few minutes to an hour old.
  add_event({ room_code: '0301', event_type: 0, created_at: now - 55 * 60 });
  add_event({ room_code: '0502', event_type: 1, created_at: now - 48 * 60 });
  add_event({
    room_code: '0305',
    event_type: 2,
    created_at: now - 40 * 60,
    connect_id: add_order('0305', { stay_unit: 'hour', stay_num: 3, paid_fee: '90.00', payment_type: 0 }),
  });
  add_event({
    room_code: '0603',
    event_type: 2,
    created_at: now - 35 * 60,
    connect_id: add_order('0603', { stay_unit: 'day', stay_num: 1, paid_fee: '268.00', payment_type: 1 }),
  });
  for (const [i, [code, g]] of [['0807', 0], ['0504', 2]].entries()) {
    const [goods_name, goods_num] = GOODS[g];
    add_event({
      room_code: code,
      event_type: 3,
      created_at: now - (30 - i * 8) * 60,
      connect_data: JSON.stringify({ goods_name, goods_num }),
      goods_name,
      goods_num,
    });
  }
  add_event({ room_code: '0608', event_type: 4, created_at: now - 12 * 60 });
  add_event({ room_code: '0302', event_type: 5, created_at: now - 6 * 60 });
  add_event({ room_code: '0806', event_type: 0, created_at: now - 2 * 60 });

  // Handled and refused events of the last days, for the records list.
  for (let i = 0; i < 24; i++) {
    const type = i % 6;
    const r = rooms[(i * 5) % rooms.length];
    const created_at = now - (i + 1) * 3 * 3600 - 600;
    const refused = i % 7 === 3;
    const fields = {
      room_code: r.room_code,
      event_type: type,
      created_at,
      is_handle: refused ? 2 : 1,
      handled_name: STAFF.name,
      handled_time: created_at + 300 + i * 20,
      note: refused ? '房间已满，无法续住' : '',
    };
    if (type === 2) fields.connect_id = add_order(r.room_code, { paid_status: 5 });
    if (type === 3) {
      const [goods_name, goods_num] = GOODS[i % GOODS.length];
      Object.assign(fields, { connect_data: JSON.stringify({ goods_name, goods_num }), goods_name, goods_num });
    }
    add_event(fields);
  }

  // Check-out reminders: released ones with answers, one waiting, one cancelled.
  state.add_reminder = (fields, room_codes, answers) => make_reminder(state, fields, room_codes, answers);
  state.add_reminder({ send_time: now - 26 * 3600 }, ['0301', '0302', '0303', '0304', '0305'], [1, 2, 3, 0, 1]);
  state.add_reminder({ send_time: now - 3 * 3600 }, ['0501', '0502', '0503', '0601'], [1, 0, 3, 2]);
  state.add_reminder({ send_time: now - 50 * 3600, status: 2 }, ['0801', '0802'], []);
  state.add_reminder({ send_time: now + 2 * 3600, status: 0 }, ['0601', '0602', '0603'], []);

  // Announcements.
  make_notice(state, { title: '早餐时间调整', content: '自本周一起，早餐时间调整为 7:00-10:00，地点：二楼餐厅。', is_release: 1, is_enable: 1 });
  make_notice(state, { title: '泳池维护通知', content: '本周三 14:00-18:00 泳池维护，暂停开放，敬请谅解。', is_release: 1, is_enable: 0 });
  make_notice(state, { title: '五楼安静提示', content: '五楼正在举办会议，请保持走廊安静。', is_release: 0, is_enable: 1, rooms: floors[1].list });
  make_notice(state, { title: '圣诞晚宴预订', content: '12 月 24 日圣诞晚宴接受预订，详情请致电前台。', is_release: 0, is_enable: 1 });

  // Complaint recordings: one short tone per complaint, at different pitches.
  const complaint = (room_code, info, is_handle, minutes_ago, pitch) => {
    const id = state.next_id.complaint++;
    const path = `/media/complain-${id}.wav`;
    state.media.set(path, { type: 'audio/wav', body: wav_tone({ frequency: pitch, seconds: 1 }) });
    const create_time = now - minutes_ago * 60;
    state.complaints.push({
      id,
      room_code,
      complain_no: `TS${format_date(create_time).replace(/-/g, '')}${String(id).padStart(4, '0')}`,
      create_time,
      is_handle,
      complain_info: info,
      complain_voice: `${base_url}${path}`,
      handle_time: is_handle === 0 ? 0 : create_time + 900,
      complain_replay: is_handle === 0 ? '' : '已收到您的反馈，我们将尽快解决您的投诉。',
      store_id: DEMO_STORE_ID,
    });
  };
  state.add_complaint_media = (id, pitch = 523, seconds = 1) => {
    const path = `/media/complain-${id}.wav`;
    state.media.set(path, { type: 'audio/wav', body: wav_tone({ frequency: pitch, seconds }) });
    return `${base_url}${path}`;
  };
  complaint('0303', '隔壁房间太吵了，晚上睡不着。', 0, 20, 440);
  complaint('0506', '空调不制冷，房间温度很高。', 0, 75, 494);
  complaint('0602', '热水出水很慢。', 1, 300, 523);
  complaint('0805', '房间里有烟味。', 2, 1500, 587);
  complaint('0307', '送餐太慢。', 3, 2900, 659);

  // Units with their welcome media on the CDN.
  const key_day = (() => {
    const d = new Date(now * 1000);
    return `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
  })();
  // Kept in the object storage as an upload would be, so the CDN origin serves them.
  const cdn_file = (name, type, body) => {
    const key = `qv-reception/${DEMO_STORE_ID}/${key_day}/${name}`;
    objects.put(key, type, body);
    return `${cdn_origin}/${key}`;
  };
  const unit = (name, vip_type, video_status, days, extra) => {
    state.units.push({
      vip_customer_id: state.next_id.unit++,
      vip_customer_name: name,
      vip_type,
      start_time: format_date(now - days[0] * 86400),
      end_time: format_date(now + days[1] * 86400),
      video_status,
      voice: '',
      pics: '',
      video_url: '',
      store_id: DEMO_STORE_ID,
      ...extra,
    });
  };
  unit('星河科技有限公司', 'my', 1, [30, 335], {
    voice: '欢迎星河科技的贵宾入住 Kestrova示范酒店，祝您旅途愉快！',
    pics: cdn_file('xinghe-welcome.png', 'image/png', png_picture()),
  });
  unit('远航国际贸易', 'wz', 1, [90, 275], {
    voice: '远航国际的朋友们，欢迎您！',
    pics: cdn_file('yuanhang-welcome.png', 'image/png', png_picture({ top: [98, 54, 255], bottom: [250, 100, 0] })),
  });
  unit('市第一人民医院', 'sy', 0, [10, 355], {
    video_url: cdn_file('yiyuan-welcome.mp4', 'video/mp4', mp4_stand_in(256 * 1024)),
  });
  unit('华东能源集团', 'gy', 1, [200, 165], {
    voice: '华东能源集团贵宾，欢迎入住。',
    pics: cdn_file('huadong-welcome.png', 'image/png', png_picture({ top: [2, 168, 112], bottom: [49, 197, 254] })),
  });
  unit('和信合资公司', 'hz', 1, [5, 60], { voice: '和信的朋友，欢迎光临。' });

  // Current check-ins of units.
  const checkin = (unit_index, room_code, hours_ago, days_left) => {
    const u = state.units[unit_index];
    const r = room(room_code);
    const start = now - hours_ago * 3600;
    state.checkins.push({
      vip_customer_id: u.vip_customer_id,
      room_id: r.id,
      start_time: format_local(start),
      end_time: format_local(now + days_left * 86400),
      create_time: format_local(start, true),
      store_id: DEMO_STORE_ID,
    });
  };
  checkin(0, '0501', 20, 2);
  checkin(0, '0502', 20, 2);
  checkin(1, '0601', 5, 1);
  checkin(3, '0801', 48, 3);
  checkin(2, '0305', 2, 1);

  // A stand-in installer for the download of an upgrade (not a signed program).
  state.media.set(`/downloads/kestrova-setup-${APP_VERSION}.exe`, {
    type: 'application/octet-stream',
    body: Buffer.concat([Buffer.from('MZ'), Buffer.alloc(64 * 1024 - 2, 0x90)]),
  });

  return state;
}
