import { emit, getWindow } from "@/bridge";

export const MAIN_WINDOW_LABEL = "layout";
export const FLOATING_EVENT = "floating";

/**
 * Brings the main window forward and tells it which page to open ("kf" pending events, "kx"
 * guest needs). Each step waits for the one before; the first failure rejects and stops the
 * rest. The event goes out also when there is no main window (nobody then hears it).
 */
export async function openMainWindow(payload: string): Promise<void> {
  const main = await getWindow(MAIN_WINDOW_LABEL);
  if (main) {
    if (await main.isVisible()) {
      if (await main.isMinimized()) await main.unminimize();
    } else {
      await main.show();
    }
    await main.setFocus();
  }
  await emit(FLOATING_EVENT, payload);
}
