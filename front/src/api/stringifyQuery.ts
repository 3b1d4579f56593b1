// Query text in the "brackets" array format: time[]=1&time[]=2, a[b]=1.

// A lone surrogate (half of a pair, as a cut paste can leave it) has no UTF-8 form; it is sent
// as U+FFFD rather than failing the request.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** Every UTF-8 byte outside A-Z a-z 0-9 - _ . ! ~ * ' ( ) as "%" and two upper-case hex digits. */
function encodeValue(text: string): string {
  return encodeURIComponent(text.replace(LONE_SURROGATE, "\uFFFD"));
}

function valueText(value: unknown): string {
  // String() gives numbers their shortest form ("NaN" too) and booleans "true"/"false".
  return typeof value === "string" ? value : String(value);
}

function isNested(value: unknown): value is Record<string, unknown> | unknown[] {
  return typeof value === "object" && value !== null;
}

function readsAsNumber(key: string): boolean {
  return !Number.isNaN(Number(key));
}

function append(parts: string[], name: string, value: unknown): void {
  if (value === undefined || value === null) return;
  if (isNested(value)) {
    for (const [key, inner] of Object.entries(value)) {
      append(parts, `${name}[${readsAsNumber(key) ? "" : key}]`, inner);
    }
    return;
  }
  parts.push(`${name}=${encodeValue(valueText(value))}`);
}

/** Turns a record of query parameters into query text without the leading "?". Absent and null
 *  values are left out; names are written as they stand. */
export function stringifyQuery(params: Record<string, unknown>): string {
  const parts: string[] = [];
  for (const [name, value] of Object.entries(params)) append(parts, name, value);
  return parts.join("&");
}
