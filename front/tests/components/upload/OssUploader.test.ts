import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The storage SDK stands in as a recorder: what it was made with and asked to do, and a script
// of progress reports and an outcome for each upload.
const sdk = vi.hoisted(() => ({
  made: [] as Record<string, unknown>[],
  uploads: [] as { key: string; file: unknown; options: Record<string, unknown> }[],
  script: async (_progress: (share: number) => unknown): Promise<unknown> => ({ res: { requestUrls: [] } }),
}));
vi.mock("ali-oss", () => ({
  default: class {
    constructor(options: Record<string, unknown>) {
      sdk.made.push(options);
    }
    multipartUpload(key: string, file: unknown, options: Record<string, unknown>) {
      sdk.uploads.push({ key, file, options });
      return sdk.script(options.progress as (share: number) => unknown);
    }
  },
}));

import { OssUploader } from "@/components/Upload";

const file = new File(["0123456789"], "lobby.png", { type: "image/png" });
const make = () => new OssUploader("STS.id", "secret", "127.0.0.1:8443", "bucket", "oss-local", "token", true);

beforeEach(() => {
  sdk.made.length = 0;
  sdk.uploads.length = 0;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 12 } }));
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 2, 7, 10, 30));
});
afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe("OssUploader", () => {
  it("makes the SDK client with the file's credentials and the storage settings", () => {
    const uploader = make();
    expect(uploader.client).toBeDefined();
    expect(sdk.made).toEqual([
      { accessKeyId: "STS.id", accessKeySecret: "secret", endpoint: "127.0.0.1:8443", bucket: "bucket", region: "oss-local", stsToken: "token", secure: true },
    ]);
  });

  it("uploads under the store's key of today in 1 MiB parts, 20 at a time, and resolves with the reported addresses", async () => {
    sdk.script = async () => ({ res: { requestUrls: ["https://b/qv-reception/12/2024-3-7/lobby-x.png?uploadId=7"] } });
    const urls = await make().uploadImage(file, () => undefined, () => undefined);
    expect(urls).toEqual(["https://b/qv-reception/12/2024-3-7/lobby-x.png?uploadId=7"]);
    const [{ key, file: sent, options }] = sdk.uploads;
    expect(key).toMatch(/^qv-reception\/12\/2024-3-7\/lobby-[0-9a-f]{8}\.png$/);
    expect(sent).toBe(file);
    expect(options).toMatchObject({ partSize: 1048576, parallel: 20 });
  });

  it("hands the field each share as loaded of 100 and reports success once, at share 1, before it resolves", async () => {
    const seen: string[] = [];
    sdk.script = async (progress) => {
      for (const share of [0, 0.25, 0.5, 0.999, 1]) await progress(share);
      seen.push("resolved");
      return { res: { requestUrls: ["https://b/k"] } };
    };
    await make().uploadImage(
      file,
      (p) => seen.push(`${p.loaded}/${p.total}`),
      () => seen.push("success"),
    );
    expect(seen).toEqual(["0/100", "25/100", "50/100", "99.9/100", "100/100", "success", "resolved"]);
  });

  it.each<[string, () => Promise<unknown>]>([
    ["a rejected upload", () => Promise.reject(Object.assign(new Error("AccessDenied"), { requestId: "R1", params: { stsToken: "token" } }))],
    ["an answer without addresses", async () => ({ res: {} })],
    ["an empty address list", async () => ({ res: { requestUrls: [] } })],
  ])("fails with the fixed text on %s, and logs nothing", async (_case, outcome) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    sdk.script = outcome;
    const failure = make().uploadImage(file, () => undefined, () => undefined);
    await expect(failure).rejects.toThrow(/^Failed to upload image$/);
    await failure.catch((err: Error) => expect(JSON.stringify(err) + String(err.cause)).not.toContain("token"));
    expect(log).not.toHaveBeenCalled();
    expect(warn).not.toHaveBeenCalled();
  });
});
