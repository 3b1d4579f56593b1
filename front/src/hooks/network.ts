import { useEffect } from "react";
import { socketClient } from "@/socket";

/**
 * While the view is mounted, `online` runs at every opening of the real-time connection and
 * `offline` at every loss. On subscribing, the view learns the channel's present state at once:
 * the connection may well have opened (or failed) before a lazily loaded page mounts.
 */
export function useNetwork(online: () => void, offline: () => void): void {
  useEffect(() => {
    socketClient.onMessage("onopen", online);
    socketClient.onMessage("onclose", offline);
    if (socketClient.status === "open") online();
    else if (socketClient.status === "closed") offline();
    return () => {
      socketClient.offOnMessage("onopen", online);
      socketClient.offOnMessage("onclose", offline);
    };
  }, [online, offline]);
}
