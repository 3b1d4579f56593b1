import { Toast } from "@douyinfe/semi-ui";
import { beforeEach, expect, it, vi } from "vitest";
import { HttpError } from "@/api/httpError";
import { showError } from "@/api/showError";

vi.mock("@douyinfe/semi-ui", () => ({ Toast: { error: vi.fn() } }));

beforeEach(() => {
  vi.mocked(Toast.error).mockClear();
});

it.each<[string, unknown, string]>([
  ["a service error shows its message", new HttpError(429, "请求过于频繁，请稍后再试"), "请求过于频繁，请稍后再试"],
  ["a failed transfer shows the host's text", "error sending request: connection refused", "error sending request: connection refused"],
  ["another error shows its message", new Error("response body is not valid JSON"), "response body is not valid JSON"],
])("%s in an error toast for 2 seconds", (_case, err, content) => {
  showError(err);
  expect(Toast.error).toHaveBeenCalledTimes(1);
  expect(Toast.error).toHaveBeenCalledWith({ content, duration: 2 });
});
