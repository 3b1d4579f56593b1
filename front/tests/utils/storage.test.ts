import { afterEach, expect, it } from "vitest";
import { getStorage, setStorage } from "@/utils/storage";

afterEach(() => localStorage.clear());

it.each([
  // [value, stored text]
  [{ a: 1, b: [true, null] }, '{"a":1,"b":[true,null]}'],
  [[1, "x"], '[1,"x"]'],
  [null, "null"],
  ["abc", "abc"],
  [12, "12"],
  [false, "false"],
])("setStorage keeps %j as %s", (value, text) => {
  setStorage("k", value);
  expect(localStorage.getItem("k")).toBe(text);
});

it("getStorage reads back objects and gives undefined for absent or empty keys", () => {
  setStorage("obj", { user_info: { store_id: 9 } });
  expect(getStorage("obj")).toEqual({ user_info: { store_id: 9 } });
  setStorage("nothing", null);
  expect(getStorage("nothing")).toBeNull();
  expect(getStorage("absent")).toBeUndefined();
  localStorage.setItem("empty", "");
  expect(getStorage("empty")).toBeUndefined();
});

it("getStorage fails on text that is not JSON", () => {
  setStorage("plain", "abc");
  expect(() => getStorage("plain")).toThrow(SyntaxError);
});
