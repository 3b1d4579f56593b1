import { Toast } from "@douyinfe/semi-ui";

/** What a failed service call says: the error's message, or the host's plain text of a failed
 *  transfer. */
export function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  if (err !== null && typeof err === "object" && "message" in err) return String((err as { message: unknown }).message);
  return String(err);
}

/** Shows a failed service call in an error toast for 2 seconds. */
export function showError(err: unknown): void {
  Toast.error({ content: errorText(err), duration: 2 });
}
