import { useEffect, type DependencyList } from "react";
import { listen, type EventHandler, type Unlisten } from "@/bridge";

/**
 * Subscribes `handler` to a host event emitted by any window while the component is mounted.
 * The subscription is renewed when `deps` change. When the component goes away before the host
 * has confirmed the subscription, it is removed as soon as the confirmation arrives, and the
 * handler hears nothing after unmount either way. A failure to subscribe goes to the console.
 */
export function useListen<T = unknown>(event: string, handler: EventHandler<T>, deps: DependencyList): void {
  useEffect(() => {
    let active = true;
    let stop: Unlisten | undefined;
    const drop = (unlisten: Unlisten) => {
      unlisten().catch((reason: unknown) => console.error(`unlisten ${event} failed: ${String(reason)}`));
    };
    listen<T>(event, (payload, e) => {
      if (active) handler(payload, e);
    }).then(
      (unlisten) => {
        if (active) stop = unlisten;
        else drop(unlisten);
      },
      (reason: unknown) => console.error(`listen ${event} failed: ${String(reason)}`),
    );
    return () => {
      active = false;
      if (stop) drop(stop);
    };
    // The caller's dependency list decides when to subscribe again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [event, ...deps]);
}
