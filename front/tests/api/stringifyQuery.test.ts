import { describe, expect, it } from "vitest";
import { stringifyQuery } from "@/api/stringifyQuery";

describe("stringifyQuery", () => {
  it.each<[string, Record<string, unknown>, string]>([
    ["paging with a time range", { page: 1, limit: 10, store_id: 7, time: [100, 200] }, "page=1&limit=10&store_id=7&time[]=100&time[]=200"],
    ["nested record with a list", { a: { b: 1, c: [2, 3] } }, "a[b]=1&a[c][]=2&a[c][]=3"],
    ["only a null member", { room_code: null }, ""],
    ["absent and null members are skipped", { a: undefined, b: 2, c: null, d: [null, 4, undefined] }, "b=2&d[]=4"],
    ["empty record", {}, ""],
    ["booleans", { yes: true, no: false }, "yes=true&no=false"],
    ["numbers in shortest form", { n: Number.NaN, f: 0.5, big: 1e21, neg: -3, inf: Infinity }, "n=NaN&f=0.5&big=1e%2B21&neg=-3&inf=Infinity"],
    ["blank and colon", { t: "2024-01-02 10:30" }, "t=2024-01-02%2010%3A30"],
    ["Chinese as UTF-8 bytes", { name: "酒店" }, "name=%E9%85%92%E5%BA%97"],
    ["kept characters", { v: "Az09-_.!~*'()" }, "v=Az09-_.!~*'()"],
    ["reserved characters encoded", { v: "a&b=c/d?e#f+g%" }, "v=a%26b%3Dc%2Fd%3Fe%23f%2Bg%25"],
    ["names are not encoded", { "a b:c": 1 }, "a b:c=1"],
    ["records inside lists", { rooms: [{ id: 1, code: "1 01" }] }, "rooms[][id]=1&rooms[][code]=1%2001"],
    ["numeric keys of a record", { m: { "5": "x", k: "y" } }, "m[]=x&m[k]=y"],
    ["empty text is kept", { q: "" }, "q="],
    ["a four-byte character", { e: "😀" }, "e=%F0%9F%98%80"],
    ["a lone surrogate becomes U+FFFD instead of failing", { s: "a\uD800b", t: "\uDC00" }, "s=a%EF%BF%BDb&t=%EF%BF%BD"],
  ])("%s", (_case, params, expected) => {
    expect(stringifyQuery(params)).toBe(expected);
  });
});
