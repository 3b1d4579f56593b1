import { describe, expect, it } from "vitest";
import { formatDate, padZero, parseTime, toUnix } from "@/utils/dateFormat";

// Local times, so the cases hold in any time zone.
const at = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0, ms = 0) => new Date(y, mo - 1, d, h, mi, s, ms);
const secs = (date: Date) => Math.floor(date.getTime() / 1000);

describe("padZero", () => {
  it.each([
    [5, "05"],
    ["5", "05"],
    [12, "12"],
    [0, "00"],
    ["", "00"],
  ])("%j gives %s", (text, expected) => expect(padZero(text)).toBe(expected));
});

describe("toUnix", () => {
  it.each<[string, Date | string | number, number]>([
    ["a date with 500 ms keeps its fraction", new Date(Date.UTC(2024, 2, 1, 0, 0, 0, 500)), 1709251200.5],
    ["milliseconds as a number", 1709251200000, 1709251200],
    ["an ISO text", "2024-03-01T00:00:00Z", 1709251200],
  ])("%s", (_case, input, expected) => expect(toUnix(input)).toBe(expected));
});

describe("formatDate", () => {
  const afternoon = at(2024, 3, 7, 15, 5, 9);
  it.each<[string, unknown, string | undefined, string]>([
    ["0", 0, undefined, "--"],
    ['"0"', "0", undefined, "--"],
    ["empty", "", undefined, "--"],
    ["missing", undefined, undefined, "--"],
    ["null", null, undefined, "--"],
    ["10 digits are seconds", secs(afternoon), undefined, "2024-03-07 15:05"],
    ["13 digits are milliseconds", afternoon.getTime(), undefined, "2024-03-07 15:05"],
    ["seconds as a digit text", String(secs(afternoon)), undefined, "2024-03-07 15:05"],
    ["milliseconds as a digit text", String(afternoon.getTime()), undefined, "2024-03-07 15:05"],
    ["a date object", afternoon, undefined, "2024-03-07 15:05"],
    ["hh at 15:05 is 15", afternoon, "hh", "15"],
    ["yy is the last two digits", afternoon, "yy", "24"],
    ["one letter is the plain number (y: the last digit)", afternoon, "y-M-d h:m:s", "4-3-7 15:5:9"],
    ["two letters pad", afternoon, "MM/dd ss", "03/07 09"],
    ["only the first occurrence", afternoon, "dd dd", "07 dd"],
    ["no H token", afternoon, "HH:mm", "HH:05"],
    ["midnight", at(2024, 3, 8), undefined, "2024-03-08 00:00"],
    ["an invalid text", "not a date", undefined, "--"],
  ])("%s", (_case, ts, fmt, expected) => {
    expect(formatDate(ts as never, fmt)).toBe(expected);
  });
});

describe("parseTime", () => {
  const morning = at(2024, 3, 3, 9, 4, 5); // a Sunday
  it.each<[string, unknown, string | undefined, string]>([
    ["10 digits", secs(morning), undefined, "2024-03-03 09:04:05"],
    ["10 digits as text", String(secs(morning)), undefined, "2024-03-03 09:04:05"],
    ["{h} at 9 is 09", secs(morning), "{h}", "09"],
    ["{a} on a Sunday", secs(morning), "{a}", "日"],
    ["{yyyy} counts once", secs(morning), "{yyyy}-{mm}", "2024-03"],
    ["a unit date", secs(at(2024, 3, 7)), "{y}-{m}-{d}", "2024-03-07"],
    ["a 10-character date text", "2024-03-07", "{y}/{m}/{d} {h}", "2024/03/07 00"],
    ["9 digits", 123456789, undefined, "--"],
    ["11 digits", 12345678901, undefined, "--"],
    ["a fraction", secs(morning) + 0.5, undefined, "--"],
    ["13 digits", morning.getTime(), undefined, "--"],
    ["0", 0, undefined, "--"],
    ["empty", "", undefined, "--"],
    ["missing", undefined, undefined, "--"],
  ])("%s", (_case, ts, fmt, expected) => {
    expect(parseTime(ts as never, fmt)).toBe(expected);
  });
});
