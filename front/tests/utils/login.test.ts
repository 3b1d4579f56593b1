import { afterEach, expect, it } from "vitest";
import { storedLogin, storedStoreId, storedStoreName, storedUserUuid } from "@/utils/login";

afterEach(() => localStorage.clear());

// Every reader of "userInfo" goes through here: damaged data must read as no login, never throw.
it.each<[string, string | null, unknown, string, unknown]>([
  // [case, stored text, store_id, store name, uuid]
  ["a full login", JSON.stringify({ token: "p", user_info: { store_id: 9, store_name: "东湖店", uuid: "u1" } }), 9, "东湖店", "u1"],
  ["a text store id", JSON.stringify({ user_info: { store_id: "12" } }), "12", "", undefined],
  ["no key", null, undefined, "", undefined],
  ["an empty text", "", undefined, "", undefined],
  ["not JSON", "{user_info:", undefined, "", undefined],
  ["JSON null", "null", undefined, "", undefined],
  ["a JSON text", '"abc"', undefined, "", undefined],
  ["no user_info", JSON.stringify({ token: "p" }), undefined, "", undefined],
  ["user_info not an object", JSON.stringify({ user_info: 5 }), undefined, "", undefined],
  ["store_id of another type", JSON.stringify({ user_info: { store_id: { id: 1 }, store_name: 3, uuid: 4 } }), undefined, "", undefined],
  ["an empty store_id", JSON.stringify({ user_info: { store_id: "" } }), undefined, "", undefined],
])("%s", (_case, stored, storeId, storeName, uuid) => {
  if (stored !== null) localStorage.setItem("userInfo", stored);
  expect(() => storedLogin()).not.toThrow();
  expect(storedStoreId()).toBe(storeId);
  expect(storedStoreName()).toBe(storeName);
  expect(storedUserUuid()).toBe(uuid);
});

it("reads the login at the moment of each call", () => {
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1 } }));
  expect(storedStoreId()).toBe(1);
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 2 } }));
  expect(storedStoreId()).toBe(2);
  localStorage.removeItem("userInfo");
  expect(storedStoreId()).toBeUndefined();
});
