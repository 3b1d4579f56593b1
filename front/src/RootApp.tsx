import { useEffect, useRef } from "react";
import { currentWindowLabel } from "@/bridge";
import { socketClient } from "@/socket";
import AppRouter from "@/router/AppRouter";

// Windows that keep a real-time connection; "upgrade" (and a page without a host) never do.
const CONNECTED_WINDOWS = new Set(["layout", "small", "login"]);

export default function RootApp() {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const label = currentWindowLabel();
    if (label !== null && CONNECTED_WINDOWS.has(label)) socketClient.connect();
  }, []);
  return <AppRouter />;
}
