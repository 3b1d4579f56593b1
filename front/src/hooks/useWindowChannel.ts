import { useEffect, useRef } from "react";
import { currentWindowLabel } from "@/bridge";
import { socketClient } from "@/socket";

// Windows that keep a real-time connection; "upgrade" (and a page without a host) never do.
const CONNECTED_WINDOWS = new Set(["layout", "small", "login"]);

/** Opens this window's real-time channel once, if its window keeps one. */
export function useWindowChannel(): void {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const label = currentWindowLabel();
    if (label !== null && CONNECTED_WINDOWS.has(label)) socketClient.connect();
  }, []);
}
