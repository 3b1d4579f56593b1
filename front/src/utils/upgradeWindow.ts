// The upgrade window: created once, on demand, by the version check.
import { createWindow, getWindow } from "@/bridge";
import type { WindowOptions } from "@/bridge";

export const UPGRADE_WINDOW_LABEL = "upgrade";

/** A normal window with the system title bar and a taskbar entry; the page paints its panel. */
export const UPGRADE_WINDOW_OPTIONS: WindowOptions = {
  url: "/upgrade",
  title: "Kestrova助手-新版本升级",
  width: 500,
  height: 300,
  center: true,
  transparent: true,
  visible: true,
  resizable: false,
};

export async function openUpgradeWindow(): Promise<void> {
  if (await getWindow(UPGRADE_WINDOW_LABEL)) return;
  await createWindow(UPGRADE_WINDOW_LABEL, UPGRADE_WINDOW_OPTIONS);
}
