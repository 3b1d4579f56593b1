import { Toast } from "@douyinfe/semi-ui";

/** Shows a failed service call: the error's message, or the host's plain text of a failed
 *  transfer, in an error toast for 2 seconds. */
export function showError(err: unknown): void {
  let content: string;
  if (typeof err === "string") content = err;
  else if (err instanceof Error) content = err.message;
  else if (err !== null && typeof err === "object" && "message" in err) content = String((err as { message: unknown }).message);
  else content = String(err);
  Toast.error({ content, duration: 2 });
}
