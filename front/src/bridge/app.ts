// Application, operating-system, process, shell and command operations of the host.
import { call } from "./host";

/** Calls one of the host's commands with named arguments; rejects with its error text. */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return call<T>("command", { name: command, args });
}

export function appVersion(): Promise<string> {
  return call<string>("app.version");
}

export function appName(): Promise<string> {
  return call<string>("app.name");
}

/**
 * Tells the host that this page is on screen. The host holds back the pages of hidden start
 * windows until then, so that they do not slow the page a person is waiting for.
 */
export async function reportDrawn(): Promise<void> {
  await call("app.drawn");
}

export function osArch(): Promise<string> {
  return call<string>("os.arch");
}

export function osPlatform(): Promise<string> {
  return call<string>("os.platform");
}

/** Ends the whole process with this status; the host never answers. */
export async function exit(code: number): Promise<void> {
  await call("process.exit", { code });
}

/** Opens an address in the default browser (the host's open rule decides what is allowed). */
export async function openExternal(url: string): Promise<void> {
  await call("shell.open", { path: url });
}
