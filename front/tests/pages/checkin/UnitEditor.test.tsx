import { configure, act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, envelope, installFakeService } from "@test-support/fakeService";

const sdk = vi.hoisted(() => ({ uploads: [] as { key: string; progress: (s: number) => unknown; finish: (urls: string[]) => void }[] }));
vi.mock("ali-oss", () => ({
  default: class {
    multipartUpload(key: string, _file: unknown, options: { progress: (s: number) => unknown }) {
      return new Promise((resolve) => {
        sdk.uploads.push({ key, progress: options.progress, finish: (urls) => resolve({ res: { requestUrls: urls } }) });
      });
    }
  },
}));

import UnitEditor, { type UnitEditorProps } from "@/pages/CheckIn/units/UnitEditor";

// The kit renders slowly on a busy 2-core machine: give answers and renders time to arrive.
configure({ asyncUtilTimeout: 5000 });

const CDN = "https://127.0.0.1:8444";
const STORED = `${CDN}/qv-reception/12/2024-3-7/lobby.png`;
const INFO = {
  vip_customer_name: "星河科技",
  vip_type: "my",
  start_time: "2024-03-07",
  end_time: "2025-03-06",
  video_status: 1,
  voice: "欢迎光临",
  pics: STORED,
  video_url: "",
};

// The newest dialog: the kit may leave a closing one of an earlier test in the body a moment.
const dialog = () => [...document.querySelectorAll<HTMLElement>(".unit_editor")].pop() ?? null;
const press = (text: string) => fireEvent.click(within(dialog() as HTMLElement).getByText(text).closest("button") as HTMLElement);

function renderEditor(props: Partial<UnitEditorProps> = {}) {
  const all: UnitEditorProps = { visible: true, editType: "edit", record: 4, disabledModule: vi.fn(), init: vi.fn(), ...props };
  const view = render(<UnitEditor {...all} />);
  return { ...view, props: all, reopen: (next: Partial<UnitEditorProps>) => view.rerender(<UnitEditor {...all} {...next} />) };
}

beforeEach(() => {
  sdk.uploads.length = 0;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 12 } }));
});
afterEach(() => {
  Toast.destroyAll();
  localStorage.clear();
});

describe("editing a unit", () => {
  it("opens only once the stored unit is in, with its picture entry, and saves it untouched as it was", async () => {
    const info = deferred<typeof INFO>();
    const service = installFakeService({
      "GET /store_vip_customer/info": () => info.promise,
      "POST /store_vip_customer/update": () => envelope(200, "修改成功"),
    });
    const { props } = renderEditor();
    await waitFor(() => expect(service.of("GET", "/store_vip_customer/info")).toHaveLength(1));
    expect(service.calls[0].query).toBe("vip_customer_id=4&store_id=12");
    expect(dialog()).toBeNull();
    await act(async () => info.resolve(INFO));
    await waitFor(() => expect(dialog()).not.toBeNull());
    expect(within(dialog() as HTMLElement).getByText("编辑")).toBeInTheDocument();
    expect(within(dialog() as HTMLElement).getByText("lobby.png")).toBeInTheDocument();
    expect(within(dialog() as HTMLElement).getByDisplayValue("星河科技")).toBeInTheDocument();

    press("确定");
    await waitFor(() => expect(service.of("POST", "/store_vip_customer/update")).toHaveLength(1));
    expect(service.of("POST", "/store_vip_customer/update")[0].body).toStrictEqual({
      store_id: 12,
      vip_customer_name: "星河科技",
      vip_type: "my",
      start_time: "2024-03-07",
      end_time: "2025-03-06",
      video_status: 1,
      pics: STORED,
      voice: "欢迎光临",
      vip_customer_id: 4,
    });
    await waitFor(() => expect(props.init).toHaveBeenCalledTimes(1));
    expect(props.disabledModule).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(document.querySelector(".semi-toast-content")?.textContent).toBe("修改成功"));
  });

  it("does not open when the unit cannot be loaded, and lets the list open it again", async () => {
    installFakeService({ "GET /store_vip_customer/info": () => envelope(404, "单位不存在") });
    const { props } = renderEditor();
    await waitFor(() => expect(props.disabledModule).toHaveBeenCalledTimes(1));
    expect(dialog()).toBeNull();
    expect(document.querySelector(".semi-toast-content")).toBeNull();
  });

  it("refuses 确定 while a new picture is still uploading, then sends the new address", async () => {
    const service = installFakeService({
      "GET /store_vip_customer/info": () => INFO,
      "POST /ali_oss_signature": () => ({ AccessKeyId: "k", AccessKeySecret: "s", SecurityToken: "t" }),
      "POST /store_vip_customer/update": () => envelope(200, "修改成功"),
    });
    renderEditor();
    await waitFor(() => expect(dialog()).not.toBeNull());
    const input = dialog()?.querySelector('input[type="file"]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File(["x"], "hall.png", { type: "image/png" })] } });
    await waitFor(() => expect(sdk.uploads).toHaveLength(1));
    press("确定");
    await waitFor(() => expect(within(dialog() as HTMLElement).getByText("请上传图片")).toBeInTheDocument());
    expect(service.of("POST", "/store_vip_customer/update")).toHaveLength(0);

    const [upload] = sdk.uploads;
    await act(async () => {
      await upload.progress(1);
      upload.finish([`https://127.0.0.1:8443/${upload.key}?uploadId=9`]);
    });
    await waitFor(() => expect(dialog()?.querySelector(".semi-progress") ?? null).toBeNull());
    // The field's message goes once the kit has taken the finished entry as the field's value.
    await waitFor(() => expect(within(dialog() as HTMLElement).queryByText("请上传图片")).toBeNull());
    // The kit takes one press of a dialog's OK button per 100 ms: a person's second press comes later.
    await new Promise((resolve) => setTimeout(resolve, 150));
    press("确定");
    await waitFor(() => expect(service.of("POST", "/store_vip_customer/update")).toHaveLength(1));
    expect(service.of("POST", "/store_vip_customer/update")[0].body).toMatchObject({ pics: `${CDN}/${upload.key}` });
  });

  it("never sends an address uploaded in an earlier opening", async () => {
    const service = installFakeService({
      "GET /store_vip_customer/info": () => INFO,
      "POST /ali_oss_signature": () => ({ AccessKeyId: "k", AccessKeySecret: "s", SecurityToken: "t" }),
      "POST /store_vip_customer/update": () => envelope(200, "修改成功"),
    });
    const { reopen } = renderEditor();
    await waitFor(() => expect(dialog()).not.toBeNull());
    const input = dialog()?.querySelector('input[type="file"]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File(["x"], "hall.png", { type: "image/png" })] } });
    await waitFor(() => expect(sdk.uploads).toHaveLength(1));
    await act(async () => {
      await sdk.uploads[0].progress(1);
      sdk.uploads[0].finish([`https://127.0.0.1:8443/${sdk.uploads[0].key}`]);
    });
    press("取消");
    reopen({ visible: false });
    await waitFor(() => expect(dialog()?.querySelector("form") ?? null).toBeNull());
    reopen({ visible: true });
    await waitFor(() => expect(within(dialog() as HTMLElement).getByText("lobby.png")).toBeInTheDocument());
    press("确定");
    await waitFor(() => expect(service.of("POST", "/store_vip_customer/update")).toHaveLength(1));
    expect(service.of("POST", "/store_vip_customer/update")[0].body).toMatchObject({ pics: STORED });
  });

  it("a failed save shows the service's message and keeps the dialog open", async () => {
    installFakeService({
      "GET /store_vip_customer/info": () => INFO,
      "POST /store_vip_customer/update": () => envelope(400, "结束时间不能早于开始时间"),
    });
    const { props } = renderEditor();
    await waitFor(() => expect(dialog()).not.toBeNull());
    press("确定");
    await waitFor(() => expect(screen.getByText("结束时间不能早于开始时间")).toBeInTheDocument());
    expect(dialog()).not.toBeNull();
    expect(props.init).not.toHaveBeenCalled();
  });
});
