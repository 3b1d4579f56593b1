// Lookups shared by the endpoint handlers: the login's store, the rooms a request names, records
// by id, the newest-first order of lists.
import { ApiError, bad_field, not_found } from './envelope.mjs';
import { has } from './fields.mjs';

// A store_id that is given must be the store of the login; `required` ones must be given.
export function check_store(fields, session, required = true) {
  const v = fields.store_id;
  if (!has(v)) {
    if (required) throw bad_field('store_id');
    return;
  }
  if ((typeof v !== 'number' && typeof v !== 'string') || String(v) !== String(session.store_id)) {
    throw new ApiError(403, '无权访问该门店');
  }
}

// `room_info` / `room_id` lists of RoomRef, or "all": the rooms of the store they name, each once.
export function rooms_of(state, value, name) {
  if (value === 'all') return state.rooms.slice();
  if (!Array.isArray(value) || value.length === 0) throw bad_field(name);
  const chosen = [];
  for (const ref of value) {
    const id = ref !== null && typeof ref === 'object' ? Number(ref.id) : NaN;
    const room = state.rooms.find((r) => r.id === id);
    if (!room) throw bad_field(name);
    if (!chosen.includes(room)) chosen.push(room);
  }
  return chosen;
}

export const by_newest = (key) => (a, b) => b[key] - a[key] || b.id - a.id;

export function find(list, key, id, what) {
  const item = list.find((x) => x[key] === id);
  if (!item) throw not_found(what);
  return item;
}
