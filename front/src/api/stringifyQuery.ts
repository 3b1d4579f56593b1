// Query text in the "brackets" array format: time[]=1&time[]=2, a[b]=1.

const HEX = "0123456789ABCDEF";
const utf8 = new TextEncoder();

// Kept as they stand: A-Z a-z 0-9 - _ . ! ~ * ' ( )
function unreserved(byte: number): boolean {
  return (
    (byte >= 0x41 && byte <= 0x5a) ||
    (byte >= 0x61 && byte <= 0x7a) ||
    (byte >= 0x30 && byte <= 0x39) ||
    "-_.!~*'()".includes(String.fromCharCode(byte))
  );
}

/** Percent-encodes every UTF-8 byte outside the unreserved set, with upper-case hex digits. */
export function encodeQueryValue(text: string): string {
  let out = "";
  for (const byte of utf8.encode(text)) {
    out += unreserved(byte) ? String.fromCharCode(byte) : "%" + HEX[byte >> 4] + HEX[byte & 15];
  }
  return out;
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
  parts.push(`${name}=${encodeQueryValue(valueText(value))}`);
}

/** Turns a record of query parameters into query text without the leading "?". Absent and null
 *  values are left out; names are written as they stand. */
export function stringifyQuery(params: Record<string, unknown>): string {
  const parts: string[] = [];
  for (const [name, value] of Object.entries(params)) append(parts, name, value);
  return parts.join("&");
}
