// Version check helpers shared by the login page (on opening) and the settings page (on request).
import { getLatestVersion } from "@/api";
import { appVersion, osArch, osPlatform } from "@/bridge";

/**
 * Whether `remote` names a newer release than `local`.
 *
 * Versions are compared part by part on their dots, numerically: comparing them as plain text
 * would rank "1.10.0" below "1.9.0" and hide every release from 1.10 on. A missing part counts
 * as 0 ("1.2" equals "1.2.0"); a part that is not a whole number is compared as text.
 */
export function isNewerVersion(remote: string, local: string): boolean {
  const a = remote.trim().split(".");
  const b = local.trim().split(".");
  const length = Math.max(a.length, b.length);
  for (let i = 0; i < length; i++) {
    const order = comparePart(a[i] ?? "0", b[i] ?? "0");
    if (order !== 0) return order > 0;
  }
  return false;
}

const WHOLE_NUMBER = /^\d+$/;

function comparePart(x: string, y: string): number {
  if (WHOLE_NUMBER.test(x) && WHOLE_NUMBER.test(y)) {
    const nx = BigInt(x);
    const ny = BigInt(y);
    return nx === ny ? 0 : nx > ny ? 1 : -1;
  }
  return x === y ? 0 : x > y ? 1 : -1;
}

/**
 * Asks the service for the latest release and opens the upgrade window when it is newer.
 * Rejects with what the bridge or the API client rejects with; shows nothing itself.
 */
export async function checkUpgrade(): Promise<void> {
  const arch = await osArch();
  const platform = await osPlatform();
  const answer = await getLatestVersion(arch, platform);
  const current = await appVersion();
  if (isNewerVersion(String(answer.data.version), current)) await openUpgradeWindow();
}

/**
 * Creates the window "upgrade" unless one exists (an existing one is neither shown nor focused).
 * Its code is fetched only when a newer release has been found, so the check that every login
 * page runs on opening stays small.
 */
export async function openUpgradeWindow(): Promise<void> {
  const { openUpgradeWindow: open } = await import("./upgradeWindow");
  await open();
}
