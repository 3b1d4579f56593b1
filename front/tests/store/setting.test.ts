import { afterEach, describe, expect, it, vi } from "vitest";
import { makeAutoObservable } from "mobx";
import { installFakeHost, type FakeHostOptions } from "@test-support/fakeHost";

type SettingModule = typeof import("@/store/setting");

const KEY = "SETTING_STORE";

/** A fresh page: the module reads and writes "SETTING_STORE" when it loads. */
async function load(stored: string | null, options: FakeHostOptions = {}) {
  localStorage.clear();
  if (stored !== null) localStorage.setItem(KEY, stored);
  const host = installFakeHost({ label: "layout", ...options });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.resetModules();
  const setting: SettingModule = await import("@/store/setting");
  return { setting, store: setting.settingStore, host, warn };
}

const stored = () => localStorage.getItem(KEY);

async function settle(): Promise<void> {
  for (let i = 0; i < 50; i++) await Promise.resolve();
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

const DEFAULTS = '{"startOnWindows":false,"floatingWindow":true,"voice":true}';

it.each([
  // [stored text, text after load, settings after load, warns]
  [null, DEFAULTS, [false, true, true], false],
  ['{"voice":false,"x":1}', '{"voice":false,"x":1,"startOnWindows":false,"floatingWindow":true}', [false, true, false], false],
  [
    '{"floatingWindow":false,"extra":{"a":[1]},"startOnWindows":true}',
    '{"floatingWindow":false,"extra":{"a":[1]},"startOnWindows":true,"voice":true}',
    [true, false, true],
    false,
  ],
  // A damaged value is replaced by the defaults instead of stopping the page.
  ["{not json", DEFAULTS, [false, true, true], true],
  ["[true,false]", DEFAULTS, [false, true, true], true],
  ['"voice"', DEFAULTS, [false, true, true], true],
  ["null", DEFAULTS, [false, true, true], true],
])("stored %j loads as %s", async (before, after, values, warns) => {
  const { store, warn } = await load(before);
  expect(stored()).toBe(after);
  expect([store.startOnWindows, store.floatingWindow, store.voice]).toEqual(values);
  expect(warn).toHaveBeenCalledTimes(warns ? 1 : 0);
});

it("saves every change at once, keeping unknown members in place", async () => {
  const { store } = await load('{"x":1,"voice":true}');
  store.toggleVoice();
  expect(stored()).toBe('{"x":1,"voice":false,"startOnWindows":false,"floatingWindow":true}');
  store.toggleVoice();
  expect(store.voice).toBe(true);
  expect(stored()).toBe('{"x":1,"voice":true,"startOnWindows":false,"floatingWindow":true}');
});

describe("reading the stored settings again", () => {
  it("takes what another window stored, and a later change writes onto that record", async () => {
    const { store } = await load(null);
    // The main window switched the floating window and the sound off meanwhile.
    const changed = '{"startOnWindows":false,"floatingWindow":false,"voice":false,"other":[1]}';
    localStorage.setItem(KEY, changed);
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    store.reload();
    expect([store.startOnWindows, store.floatingWindow, store.voice]).toEqual([false, false, false]);
    // The record already holds every member: nothing to write back.
    expect(setItem).not.toHaveBeenCalled();
    expect(stored()).toBe(changed);
    store.toggleVoice();
    expect(stored()).toBe('{"startOnWindows":false,"floatingWindow":false,"voice":true,"other":[1]}');
  });

  it.each<[string, string | null, string, boolean]>([
    // [what is stored now, record after reload, warns]
    ["a record without floatingWindow", '{"voice":true,"x":1}', '{"voice":true,"x":1,"startOnWindows":true,"floatingWindow":false}', false],
    ["nothing", null, '{"startOnWindows":true,"floatingWindow":false,"voice":false}', false],
    ["a damaged text", "{not json", '{"startOnWindows":true,"floatingWindow":false,"voice":false}', true],
  ])("with %s keeps the present values of missing members and stores them", async (_case, now, after, warns) => {
    const { store, warn } = await load('{"startOnWindows":true,"floatingWindow":false,"voice":false}');
    if (now === null) localStorage.removeItem(KEY);
    else localStorage.setItem(KEY, now);
    store.reload();
    expect(stored()).toBe(after);
    expect(store.floatingWindow).toBe(false);
    expect(store.voice).toBe(JSON.parse(after).voice);
    expect(warn).toHaveBeenCalledTimes(warns ? 1 : 0);
  });
});

it("toggleStartOnWindows asks the host and keeps the state the host reports", async () => {
  const asked: unknown[] = [];
  let result = true;
  const { store } = await load(null, {
    commands: {
      startup_on_window: (args) => {
        asked.push(args);
        return result;
      },
    },
  });
  await store.toggleStartOnWindows();
  expect(store.startOnWindows).toBe(true);
  expect(JSON.parse(stored()!).startOnWindows).toBe(true);
  // The host found the entry still on after being asked to turn it off.
  await store.toggleStartOnWindows();
  expect(asked).toEqual([{ startup: true }, { startup: false }]);
  expect(store.startOnWindows).toBe(true);
  result = false;
  await store.toggleStartOnWindows();
  expect(store.startOnWindows).toBe(false);
  expect(JSON.parse(stored()!).startOnWindows).toBe(false);
});

it("a failed toggleStartOnWindows rejects with the host's text and changes nothing", async () => {
  const { store } = await load(null, {
    commands: {
      startup_on_window: () => {
        throw "enable startup error!";
      },
    },
  });
  const before = stored();
  const setItem = vi.spyOn(Storage.prototype, "setItem");
  await expect(store.toggleStartOnWindows()).rejects.toBe("enable startup error!");
  expect(store.startOnWindows).toBe(false);
  expect(stored()).toBe(before);
  expect(setItem).not.toHaveBeenCalled();
});

it.each([
  // [other windows, a failing window op, ops on "small" expected]
  [["small"], null, ["window.hide", "window.show"]],
  [[], null, []],
  [["small"], "window.hide", ["window.hide", "window.show"]],
])("toggleFloatingWindow with windows %j (failing: %s) flips the flag", async (windows, failing, ops) => {
  const { store, host } = await load(null, { windows });
  if (failing) host.failNext(failing, "window not found: small");
  store.toggleFloatingWindow();
  expect(store.floatingWindow).toBe(false);
  expect(JSON.parse(stored()!).floatingWindow).toBe(false);
  await settle();
  if (windows.length) expect(host.windows.get("small")!.visible).toBe(failing ? true : false);
  store.toggleFloatingWindow();
  expect(store.floatingWindow).toBe(true);
  await settle();
  expect(host.ops("window.").filter((op) => op !== "window.exists")).toEqual(ops);
  if (windows.length) expect(host.windows.get("small")!.visible).toBe(true);
});

it("persist binds to session storage when asked, after the class's own constructor", async () => {
  const { persist } = await load(null).then((l) => l.setting);
  const Decorated = persist("K", ["b", "a"], "session")(
    class {
      a = 1;
      b = "x";
      constructor() {
        makeAutoObservable(this);
      }
    },
  );
  sessionStorage.setItem("K", '{"a":2}');
  const obj = new Decorated();
  expect(obj.a).toBe(2);
  expect(sessionStorage.getItem("K")).toBe('{"a":2,"b":"x"}');
  expect(localStorage.getItem("K")).toBeNull();
  obj.b = "y";
  expect(sessionStorage.getItem("K")).toBe('{"a":2,"b":"y"}');
});
