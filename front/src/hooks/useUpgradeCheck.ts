import { useEffect, useRef } from "react";
import { checkUpgrade } from "@/utils/upgrade_utils";

/** Runs the version check once when the page mounts; a failed check is not the page's concern. */
export function useUpgradeCheck(): void {
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    checkUpgrade().catch(() => undefined);
  }, []);
}
