import { useRef } from "react";
import { useAsyncEffect } from "@/hooks/useAsyncEffect";
import { checkUpgrade } from "@/utils/upgrade_utils";

/** Runs the version check once when the page mounts; a failed check is not the page's concern. */
export function useUpgradeCheck(): void {
  const started = useRef(false);
  useAsyncEffect(async () => {
    if (started.current) return;
    started.current = true;
    await checkUpgrade().catch(() => undefined);
  }, []);
}
