/**
 * Resolves once the document's load event has ended and one more animation frame has run after
 * that: by then what the page rendered before calling this is on screen. WebKit runs no animation
 * frames for a window that is not shown, so this also waits for the window to show.
 */
export function afterLoadAndFrame(): Promise<void> {
  const loaded =
    document.readyState === "complete"
      ? Promise.resolve()
      : new Promise<void>((resolve) => window.addEventListener("load", () => resolve(), { once: true }));
  return loaded.then(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
}
