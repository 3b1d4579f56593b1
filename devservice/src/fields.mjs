// Reading request fields. Query values arrive as text and JSON values as numbers or texts;
// both are accepted where they mean the same. A field given with the wrong kind is refused.
import { bad_field } from './envelope.mjs';

const present = (v) => v !== undefined && v !== null && v !== '';

export function int_field(fields, name, { required = false, min = -Infinity, max = Infinity } = {}) {
  const v = fields[name];
  if (!present(v)) {
    if (required) throw bad_field(name);
    return undefined;
  }
  let n;
  if (typeof v === 'number') n = v;
  else if (typeof v === 'string' && /^-?\d+$/.test(v.trim())) n = Number(v.trim());
  else throw bad_field(name);
  if (!Number.isSafeInteger(n) || n < min || n > max) throw bad_field(name);
  return n;
}

export function text_field(fields, name, { required = false, max = Infinity } = {}) {
  const v = fields[name];
  if (!present(v)) {
    if (required) throw bad_field(name);
    return undefined;
  }
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  if (typeof v !== 'string') throw bad_field(name);
  if (v.length > max) throw bad_field(name);
  return v;
}

// A `time` pair: two values, start first. `read` turns one end into seconds (or NaN).
export function range_field(fields, name, read) {
  const v = fields[name];
  if (!present(v)) return undefined;
  if (!Array.isArray(v) || v.length !== 2) throw bad_field(name);
  const [a, b] = v.map(read);
  if (!Number.isFinite(a) || !Number.isFinite(b)) throw bad_field(name);
  return [a, b];
}

export function paging(fields, size_name) {
  const page = int_field(fields, 'page', { min: 1 }) ?? 1;
  const size = int_field(fields, size_name, { min: 1, max: 1000 }) ?? 10;
  return { page, size };
}

export function page_of(rows, { page, size }) {
  return rows.slice((page - 1) * size, page * size);
}

export const has = present;
