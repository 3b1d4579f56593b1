// Time helpers: the service speaks Unix seconds and local-time texts.

export const now_seconds = () => Math.floor(Date.now() / 1000);

const pad = (n) => String(n).padStart(2, '0');

// "yyyy-MM-dd hh:mm" (or with seconds) in local time.
export function format_local(seconds, with_seconds = false) {
  const d = new Date(seconds * 1000);
  const base = `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
  return with_seconds ? `${base}:${pad(d.getSeconds())}` : base;
}

export function format_date(seconds) {
  const d = new Date(seconds * 1000);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// Reads "yyyy-MM-dd", "yyyy-MM-dd hh:mm" or "yyyy-MM-dd hh:mm:ss" as local time; NaN otherwise.
export function parse_local(text) {
  if (typeof text !== 'string') return NaN;
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$/.exec(text.trim());
  if (!m) return NaN;
  const [, y, mo, d, h = '0', mi = '0', s = '0'] = m;
  const date = new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s));
  if (date.getMonth() !== Number(mo) - 1 || date.getDate() !== Number(d)) return NaN;
  return Math.floor(date.getTime() / 1000);
}
