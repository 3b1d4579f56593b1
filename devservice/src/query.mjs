// Parses query strings and form bodies written in the "brackets" array format that the app's
// API client uses: `time[]=100&time[]=200` gives {time: ['100', '200']} and
// `a[b]=1&a[c][]=2` gives {a: {b: '1', c: ['2']}}. Values stay text; handlers convert them.

const FORBIDDEN_KEYS = new Set(['__proto__', 'prototype', 'constructor']);

export class QueryError extends Error {}

function decode(part) {
  try {
    return decodeURIComponent(part.replace(/\+/g, ' '));
  } catch {
    throw new QueryError(`malformed escape in "${part}"`);
  }
}

// "a[c][]" -> ['a', 'c', '']; a name without brackets is a single segment.
function split_name(name) {
  const open = name.indexOf('[');
  if (open <= 0 || !name.endsWith(']')) return [name];
  const segments = [name.slice(0, open)];
  const rest = name.slice(open);
  const re = /\[([^\]]*)\]/gy;
  let m;
  let consumed = 0;
  while ((m = re.exec(rest)) !== null) {
    segments.push(m[1]);
    consumed = re.lastIndex;
  }
  if (consumed !== rest.length) return [name];
  return segments;
}

function assign(target, segments, value) {
  let node = target;
  for (let i = 0; i < segments.length; i++) {
    const key = segments[i];
    if (FORBIDDEN_KEYS.has(key)) return;
    const last = i === segments.length - 1;
    if (Array.isArray(node)) {
      if (key !== '' && !/^\d+$/.test(key)) return; // a list holds no named members
      if (last) {
        node.push(value);
        return;
      }
      const next = segments[i + 1] === '' ? [] : Object.create(null);
      node.push(next);
      node = next;
      continue;
    }
    if (key === '') return; // "[]" under a record has no meaning
    if (last) {
      node[key] = value;
      return;
    }
    const wants_list = segments[i + 1] === '' || /^\d+$/.test(segments[i + 1]);
    let next = node[key];
    if (next === undefined || typeof next !== 'object') {
      next = wants_list ? [] : Object.create(null);
      node[key] = next;
    }
    node = next;
  }
}

// Turns null-prototype records into plain objects so that they print and compare normally.
function plain(value) {
  if (Array.isArray(value)) return value.map(plain);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) out[k] = plain(v);
    return out;
  }
  return value;
}

export function parse_query(text) {
  const result = Object.create(null);
  if (!text) return {};
  for (const pair of text.split('&')) {
    if (pair === '') continue;
    const eq = pair.indexOf('=');
    const raw_name = eq < 0 ? pair : pair.slice(0, eq);
    const raw_value = eq < 0 ? '' : pair.slice(eq + 1);
    const name = decode(raw_name);
    if (name === '') continue;
    assign(result, split_name(name), decode(raw_value));
  }
  return plain(result);
}
