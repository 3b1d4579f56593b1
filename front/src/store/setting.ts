// The staff member's three settings, kept in local storage under "SETTING_STORE".
import { createContext, useContext } from "react";
import { action, flow, makeObservable, observable } from "mobx";
import { getWindow, invoke } from "@/bridge";
import { bindPersisted, persist, reloadPersisted } from "./persist";

export { bindPersisted, persist, reloadPersisted };

export const SETTING_STORAGE_KEY = "SETTING_STORE";

class SettingFields {
  /** The per-user start-at-login entry is on (as last stored; the entry itself is not read back). */
  startOnWindows = false;
  /** The floating window "small" is shown after login. */
  floatingWindow = true;
  /** Alerts sound. */
  voice = true;

  constructor() {
    makeObservable(this, {
      startOnWindows: observable,
      floatingWindow: observable,
      voice: observable,
      toggleFloatingWindow: action,
      toggleVoice: action,
    });
  }

  /**
   * Switches start-at-login through the host and keeps the state the host reports. On failure it
   * rejects with the host's text and changes nothing, so nothing is written either.
   */
  toggleStartOnWindows = flow(function* (this: SettingFields): Generator<Promise<unknown>, void, unknown> {
    const wanted = !this.startOnWindows;
    const now = yield invoke<boolean>("startup_on_window", { startup: wanted });
    this.startOnWindows = Boolean(now);
  });

  /** Shows or hides "small" without waiting; the flag flips whatever the window does. */
  toggleFloatingWindow(): void {
    const wanted = !this.floatingWindow;
    getWindow("small")
      .then((small) => {
        if (small) return wanted ? small.show() : small.hide();
      })
      .catch(() => undefined);
    this.floatingWindow = wanted;
  }

  toggleVoice(): void {
    this.voice = !this.voice;
  }

  /** Reads the stored settings again: another window may have changed them since this page loaded. */
  reload(): void {
    reloadPersisted(this);
  }
}

export const SettingStore = persist(SETTING_STORAGE_KEY, ["startOnWindows", "floatingWindow", "voice"])(SettingFields);
export type SettingStore = SettingFields;

export const settingStore: SettingStore = new SettingStore();

const SettingStoreContext = createContext<SettingStore>(settingStore);

export function useSettingStore(): SettingStore {
  return useContext(SettingStoreContext);
}
