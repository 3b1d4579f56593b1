import { useEffect, type DependencyList } from "react";

export type AsyncCleanup = (() => void) | void | undefined;

/**
 * Runs an asynchronous setup on mount (and again when `deps` change). The function it resolves
 * with is the clean-up: called on unmount, or at once when the component went away while the
 * setup was still running. A failing setup is not caught here: the caller handles its errors.
 */
export function useAsyncEffect(setup: () => Promise<AsyncCleanup>, deps: DependencyList): void {
  useEffect(() => {
    let active = true;
    let cleanup: AsyncCleanup;
    void setup().then((done) => {
      if (active) cleanup = done;
      else done?.();
    });
    return () => {
      active = false;
      cleanup?.();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
