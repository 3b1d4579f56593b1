import { configure, act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { Form, Toast } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, envelope, installFakeService } from "@test-support/fakeService";

// Each upload of the stand-in SDK waits for the test to finish it: `progress` reports shares,
// `finish` resolves with the reported addresses, `fail` rejects.
interface Upload {
  key: string;
  progress: (share: number) => unknown;
  finish: (urls: string[]) => void;
  fail: () => void;
}
const sdk = vi.hoisted(() => ({ made: [] as Record<string, unknown>[], uploads: [] as Upload[] }));
vi.mock("ali-oss", () => ({
  default: class {
    constructor(options: Record<string, unknown>) {
      sdk.made.push(options);
    }
    multipartUpload(key: string, _file: unknown, options: { progress: (share: number) => unknown }) {
      return new Promise((resolve, reject) => {
        sdk.uploads.push({
          key,
          progress: options.progress,
          finish: (urls) => resolve({ res: { requestUrls: urls } }),
          fail: () => reject(new Error("AccessDenied")),
        });
      });
    }
  },
}));

import { ImageUpload, VideoUpload } from "@/components/Upload";

// The kit renders slowly on a busy 2-core machine: give answers and renders time to arrive.
configure({ asyncUtilTimeout: 5000 });

const BUCKET = "https://127.0.0.1:8443";
const CDN = "https://127.0.0.1:8444";
const CREDENTIALS = { AccessKeyId: "STS.k", AccessKeySecret: "s3cret", SecurityToken: "t0ken" };

let api: FormApi | null;
function renderField(kind: "image" | "video", uploadBack = vi.fn()) {
  const Field = kind === "image" ? ImageUpload : VideoUpload;
  const props = kind === "image" ? { accept: ".jpg,.jpeg,.png", maxSize: 10240 } : { accept: "video/*", maxSize: 102400 };
  const view = render(
    <Form getFormApi={(a) => (api = a)}>
      <Field limit={1} uploadBack={uploadBack} {...props} />
    </Form>,
  );
  return { ...view, uploadBack };
}

function pick(container: HTMLElement, ...files: File[]) {
  const input = container.querySelector('input[type="file"]') as HTMLInputElement;
  fireEvent.change(input, { target: { files } });
}

const picture = (name = "lobby.png", size?: number) => {
  const file = new File(["png-bytes"], name, { type: "image/png" });
  if (size !== undefined) Object.defineProperty(file, "size", { value: size });
  return file;
};
const toastTexts = () => [...document.querySelectorAll(".semi-toast-content")].map((n) => n.textContent?.trim());
const validationOf = async () => {
  try {
    await api?.validate();
    return null;
  } catch (errors) {
    return errors as Record<string, unknown>;
  }
};

beforeEach(() => {
  sdk.made.length = 0;
  sdk.uploads.length = 0;
  api = null;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 12 } }));
});
afterEach(() => {
  Toast.destroyAll();
  localStorage.clear();
});

describe("a picked file", () => {
  it("gets its own credentials, uploads, and hands the CDN address to uploadBack", async () => {
    const service = installFakeService({ "POST /ali_oss_signature": () => CREDENTIALS });
    const { container, uploadBack } = renderField("image");
    pick(container, picture());
    await waitFor(() => expect(sdk.uploads).toHaveLength(1));
    expect(service.of("POST", "/ali_oss_signature").map((c) => c.body)).toEqual([{}]);
    expect(sdk.made[0]).toMatchObject({ accessKeyId: "STS.k", accessKeySecret: "s3cret", stsToken: "t0ken", secure: true });
    expect(screen.queryByText("请上传图片")).toBeNull(); // no message while the file is on its way
    expect(await validationOf()).toEqual({ img: "请上传图片" });
    await screen.findByText("请上传图片"); // a save meanwhile is refused with it

    const [upload] = sdk.uploads;
    await act(async () => void (await upload.progress(0.5)));
    expect(container.querySelector(".semi-progress")?.getAttribute("aria-valuenow")).toBe("48"); // the kit shows 95 % of the share
    const key = upload.key;
    await act(async () => {
      await upload.progress(1);
      upload.finish([`${BUCKET}/${key}?uploadId=ABC`]);
    });
    await waitFor(() => expect(uploadBack).toHaveBeenCalledTimes(1));
    expect(uploadBack).toHaveBeenCalledWith(`${CDN}/${key}`);
    expect(`${CDN}/${key}`.split("/")[6]).toMatch(/^lobby-[0-9a-f]{8}\.png$/);
    await waitFor(() => expect(screen.queryByText("请上传图片")).toBeNull()); // gone once uploaded
    expect(await validationOf()).toBeNull();
  });

  it("over the size limit shows the size toast and requests nothing", async () => {
    const service = installFakeService({ "POST /ali_oss_signature": () => CREDENTIALS });
    const { container } = renderField("image");
    pick(container, picture("hall.png", 12 * 1024 * 1024));
    await waitFor(() => expect(toastTexts()).toContain("hall.png图片超过10M"));
    expect(service.calls).toHaveLength(0);
    expect(sdk.uploads).toHaveLength(0);
    expect(await validationOf()).toEqual({ img: "请上传图片" });
  });

  it("refused by the storage shows 上传失败, marks the entry failed and keeps the field unsaveable", async () => {
    installFakeService({ "POST /ali_oss_signature": () => CREDENTIALS });
    const { container, uploadBack } = renderField("video");
    pick(container, new File(["mp4"], "welcome.mp4", { type: "video/mp4" }));
    await waitFor(() => expect(sdk.uploads).toHaveLength(1));
    const errors = vi.spyOn(console, "error");
    await act(async () => sdk.uploads[0].fail());
    await waitFor(() => expect(toastTexts()).toEqual(["上传失败"]));
    expect(container.querySelector(".semi-upload-file-card-fail")).not.toBeNull();
    expect(uploadBack).not.toHaveBeenCalled();
    expect(await validationOf()).toEqual({ video: "请上传视频" });
    expect(errors.mock.calls.flat().join(" ")).not.toMatch(/s3cret|t0ken/);
  });

  it("whose credentials are refused marks the entry failed without an upload toast", async () => {
    installFakeService({ "POST /ali_oss_signature": () => envelope(50001, "签名服务不可用") });
    const { container } = renderField("image");
    pick(container, picture());
    await waitFor(() => expect(container.querySelector(".semi-upload-file-card-fail")).not.toBeNull());
    expect(sdk.uploads).toHaveLength(0);
    expect(toastTexts()).not.toContain("上传失败");
    expect(await validationOf()).toEqual({ img: "请上传图片" });
  });

  it("replaced while it uploads no longer reports its address", async () => {
    const credentials = deferred<typeof CREDENTIALS>();
    let asked = 0;
    installFakeService({ "POST /ali_oss_signature": () => (++asked === 1 ? credentials.promise : CREDENTIALS) });
    const { container, uploadBack } = renderField("image");
    pick(container, picture("first.png"));
    pick(container, picture("second.png"));
    await waitFor(() => expect(sdk.uploads).toHaveLength(1));
    const second = sdk.uploads[0];
    await act(async () => {
      await second.progress(1);
      second.finish([`${BUCKET}/${second.key}`]);
    });
    await waitFor(() => expect(uploadBack).toHaveBeenCalledTimes(1));
    credentials.resolve(CREDENTIALS);
    await waitFor(() => expect(sdk.uploads).toHaveLength(2));
    const first = sdk.uploads[1];
    await act(async () => {
      await first.progress(1);
      first.finish([`${BUCKET}/${first.key}`]);
    });
    await new Promise((r) => setTimeout(r, 20));
    expect(uploadBack.mock.calls).toEqual([[`${CDN}/${second.key}`]]);
    expect(second.key).toContain("/second-");
  });
});

describe("the entry's buttons", () => {
  it("opens the entry in the 300 x 300 preview window, and removes it", async () => {
    installFakeService({ "POST /ali_oss_signature": () => CREDENTIALS });
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    const { container } = renderField("image");
    pick(container, picture());
    await waitFor(() => expect(container.querySelector(".upload_preview")).not.toBeNull());
    fireEvent.click(container.querySelector(".upload_preview") as HTMLElement);
    expect(open).toHaveBeenCalledWith(expect.stringMatching(/^blob:/), "imagePreview", "width=300,height=300");
    fireEvent.click(container.querySelector(".upload_remove") as HTMLElement);
    await waitFor(() => expect(container.querySelector(".semi-upload-file-card")).toBeNull());
    expect(screen.getByText("点击上传")).toBeInTheDocument();
  });
});
