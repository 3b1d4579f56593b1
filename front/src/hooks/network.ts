import { useEffect } from "react";
import { socketClient } from "@/socket";

/** While the view is mounted, `online` runs at every opening of the real-time connection and
 *  `offline` at every loss. */
export function useNetwork(online: () => void, offline: () => void): void {
  useEffect(() => {
    socketClient.onMessage("onopen", online);
    socketClient.onMessage("onclose", offline);
    return () => {
      socketClient.offOnMessage("onopen", online);
      socketClient.offOnMessage("onclose", offline);
    };
  }, [online, offline]);
}
