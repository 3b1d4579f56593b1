// The date helpers of the list pages, each with its own exact rules: `formatDate` for list cells
// and check-in filters ("yyyy-MM-dd hh:mm"), `parseTime` for the reminder times and unit dates
// ("{y}-{m}-{d} {h}:{i}:{s}"), `toUnix` for the Unix-second filters. All read local time.

export type DateInput = Date | string | number | null | undefined;

const EMPTY = "--";
const DIGITS = /^\d+$/;

/** The last two characters of "00" followed by the text: 5 gives "05", 12 gives "12". */
export function padZero(text: string | number): string {
  return ("00" + String(text)).slice(-2);
}

/** Seconds since the epoch, not rounded: a date with 500 ms gives a value ending in .5. */
export function toUnix(date: Date | string | number): number {
  return (date instanceof Date ? date.getTime() : new Date(date).getTime()) / 1000;
}

function isValid(date: Date): boolean {
  return !Number.isNaN(date.getTime());
}

// Tokens of formatDate, each replaced at its first occurrence only; "yyyy" is four digits of the
// year and "yy" the last two; other tokens give the plain number (one letter) or two digits.
const FORMAT_TOKENS: [RegExp, (d: Date) => number][] = [
  [/y+/, (d) => d.getFullYear()],
  [/M+/, (d) => d.getMonth() + 1],
  [/d+/, (d) => d.getDate()],
  [/h+/, (d) => d.getHours()],
  [/m+/, (d) => d.getMinutes()],
  [/s+/, (d) => d.getSeconds()],
];

/**
 * A time as text. Empty, 0, missing and "0" give "--". A value of fewer than 13 digits is Unix
 * seconds, a longer one milliseconds; a date passes through. A value that makes no date gives
 * "--" too.
 */
export function formatDate(ts: DateInput, fmt = "yyyy-MM-dd hh:mm"): string {
  if (ts === undefined || ts === null || ts === "" || ts === 0 || ts === "0") return EMPTY;
  let date: Date;
  if (ts instanceof Date) date = ts;
  else if (typeof ts === "number" || DIGITS.test(ts)) {
    const n = Number(ts);
    date = new Date(String(ts).length < 13 ? n * 1000 : n);
  } else date = new Date(ts);
  if (!isValid(date)) return EMPTY;

  let out = fmt;
  for (const [token, part] of FORMAT_TOKENS) {
    const match = token.exec(out);
    if (!match) continue;
    const run = match[0];
    const value = part(date);
    const text = token.source === "y+" ? String(value).slice(-run.length) : run.length === 1 ? String(value) : padZero(value);
    out = out.slice(0, match.index) + text + out.slice(match.index + run.length);
  }
  return out;
}

const WEEKDAYS = ["日", "一", "二", "三", "四", "五", "六"];

/**
 * A time as text in braces tokens ({y} {m} {d} {h} {i} {s}, two digits below 10, and {a} the
 * weekday). Only a value whose text is exactly 10 characters reads: 10 digits are Unix seconds,
 * another 10-character text is a date text ("2024-03-07", local). Everything else gives "--".
 */
export function parseTime(ts: DateInput, fmt = "{y}-{m}-{d} {h}:{i}:{s}"): string {
  if (ts === undefined || ts === null || ts === "" || ts === 0) return EMPTY;
  if (String(ts).length !== 10) return EMPTY;
  let date: Date;
  if (ts instanceof Date) date = ts;
  else if (typeof ts === "number" || DIGITS.test(ts)) date = new Date(Number.parseInt(String(ts), 10) * 1000);
  else date = new Date(ts.replace(/-/g, "/"));
  if (!isValid(date)) return EMPTY;

  const parts: Record<string, number> = {
    y: date.getFullYear(),
    m: date.getMonth() + 1,
    d: date.getDate(),
    h: date.getHours(),
    i: date.getMinutes(),
    s: date.getSeconds(),
    a: date.getDay(),
  };
  return fmt.replace(/{([ymdhisa])+}/g, (_token, key: string) => {
    const value = parts[key];
    if (key === "a") return WEEKDAYS[value];
    return value < 10 ? "0" + value : String(value);
  });
}
