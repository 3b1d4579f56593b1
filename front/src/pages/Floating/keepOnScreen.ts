import type { PhysicalPosition, PhysicalSize, WindowHandle } from "@/bridge";

/**
 * Where a window at `position` of `size` must go to stay inside the rectangle from (0, 0) to
 * `limit`, fixing one edge at a time (left, top, right, bottom; the first that is out wins), or
 * null when it may stay. Moving the window raises a further move event, which fixes the next edge.
 */
export function correctedPosition(
  position: PhysicalPosition,
  size: PhysicalSize,
  limit: PhysicalSize,
): PhysicalPosition | null {
  const { x, y } = position;
  if (x < 0) return { x: 0, y };
  if (y < 0) return { x, y: 0 };
  if (x + size.width > limit.width) return { x: limit.width - size.width, y };
  if (y + size.height > limit.height) return { x, y: limit.height - size.height };
  return null;
}

/** The size of the monitor the window is on, or the screen size the web view reports. */
async function screenLimit(win: WindowHandle): Promise<PhysicalSize> {
  const monitor = await win.currentMonitor();
  if (monitor) return monitor.size;
  return { width: window.screen.width, height: window.screen.height };
}

/**
 * Pulls the window back when a move left it partly off the screen. Failures are dropped: the
 * next move event tries again.
 */
export async function keepOnScreen(win: WindowHandle, position: PhysicalPosition): Promise<void> {
  try {
    const limit = await screenLimit(win);
    const size = await win.outerSize();
    const target = correctedPosition(position, size, limit);
    if (target) await win.setPosition(target);
  } catch {
    // Not reported; see above.
  }
}
