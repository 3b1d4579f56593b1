import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { runInAction } from "mobx";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Complaint } from "@/api/types";
import { envelope, heldAnswers, installFakeService, type Route, type ServiceCall } from "@test-support/fakeService";
import GuestRoomComplaints from "@/pages/GuestRoomComplaints";
import {
  complaintStatus,
  DEFAULT_REPLY,
  detailStatusText,
  detailTexts,
  replyFlag,
  voiceSeconds,
} from "@/pages/GuestRoomComplaints/complaintText";
import { VoiceBubble } from "@/pages/GuestRoomComplaints/VoiceBubble";
import { complaintStore } from "@/store/complaint";
import { globalVar } from "@/utils/globalVar";

const at = (y: number, mo: number, d: number, h: number, mi: number) => new Date(y, mo - 1, d, h, mi).getTime() / 1000;

describe("how a complaint reads", () => {
  it.each<[unknown, string, string]>([
    [0, "#F9C840", "待处理"],
    [1, "#3333", "已受理"],
    [2, "#3333", "已处理"],
    [3, "#3333", "拒绝处理"],
    ["0", "#3333", ""],
    [7, "#3333", ""],
  ])("is_handle %j is the dot %s with %j in the table", (isHandle, color, text) => {
    expect(complaintStatus(isHandle)).toEqual({ color, text });
  });

  it.each<[unknown, string]>([
    [0, "待处理"],
    [1, "已处理"],
    [2, "已处理"],
    [3, "已处理"],
    [undefined, "已处理"],
  ])("is_handle %j reads %s in the details", (isHandle, text) => expect(detailStatusText(isHandle)).toBe(text));

  it.each<[string, 0 | 1]>([
    [DEFAULT_REPLY, 0],
    [DEFAULT_REPLY + "。", 1],
    [DEFAULT_REPLY.slice(0, -1), 1],
    [` ${DEFAULT_REPLY}`, 1],
    ["已处理", 1],
  ])("the note %j sends reply %i", (note, reply) => expect(replyFlag(note)).toBe(reply));

  it("reads the details, and their empty forms before they arrive", () => {
    expect(detailTexts(undefined)).toEqual(["编号：----", "房间号：----", "投诉时间：--", "投诉状态：已处理", "处理时间：--", "备注：----"]);
    expect(
      detailTexts({
        complain_no: "TS202403070001",
        room_code: "0303",
        create_time: at(2024, 3, 7, 9, 5),
        is_handle: 0,
        handle_time: 0,
        complain_replay: "",
      }),
    ).toEqual(["编号：TS202403070001", "房间号：0303", "投诉时间：2024-03-07 09:05", "投诉状态：待处理", "处理时间：--", "备注：----"]);
  });

  it.each<[number, string]>([
    [7.2, "8''"],
    [0.3, "1''"],
    [1, "1''"],
    [1.000125, "1''"],
    [2.01, "3''"],
    [0, "0''"],
    [Number.NaN, "0''"],
    [Number.POSITIVE_INFINITY, "0''"],
  ])("a recording of %s s shows %s", (duration, text) => expect(voiceSeconds(duration)).toBe(text));
});

// ---- recordings ----

describe("the recording's bubble", () => {
  let played: HTMLMediaElement[];
  beforeEach(() => {
    played = [];
    vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (this: HTMLMediaElement) {
      played.push(this);
      return Promise.resolve();
    });
    vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
  });

  function loaded(audio: HTMLAudioElement, seconds: number) {
    Object.defineProperty(audio, "duration", { configurable: true, value: seconds });
    fireEvent(audio, new Event("loadeddata"));
  }

  it("shows 0'' until loaded, then the length rounded up; each bubble plays and stops on its own", async () => {
    const { container } = render(
      <>
        <VoiceBubble src="https://127.0.0.1:8443/media/a.wav" />
        <VoiceBubble src="https://127.0.0.1:8443/media/b.wav" />
      </>,
    );
    const audios = [...container.querySelectorAll("audio")];
    const bubbles = [...container.querySelectorAll<HTMLElement>(".voice")];
    const waves = () => bubbles.map((b) => b.querySelector(".audio_bg")?.className);
    expect(audios.map((a) => a.getAttribute("src"))).toEqual(["https://127.0.0.1:8443/media/a.wav", "https://127.0.0.1:8443/media/b.wav"]);
    expect(audios.every((a) => !a.controls)).toBe(true);
    expect(bubbles.map((b) => b.textContent)).toEqual(["0''", "0''"]);
    act(() => loaded(audios[0], 7.2));
    expect(bubbles.map((b) => b.textContent)).toEqual(["8''", "0''"]);

    fireEvent.click(bubbles[0]);
    fireEvent.click(bubbles[1]);
    await waitFor(() => expect(played).toEqual(audios));
    expect(waves()).toEqual(["audio_bg voicePlay", "audio_bg voicePlay"]);

    fireEvent.click(bubbles[0]);
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalledTimes(1);
    expect(waves()).toEqual(["audio_bg", "audio_bg voicePlay"]);
    fireEvent(audios[1], new Event("ended"));
    expect(waves()).toEqual(["audio_bg", "audio_bg"]);
  });

  it("lets go of a recording when it leaves or its address changes: no source, its load run again", () => {
    const load = vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
    const { container, rerender, unmount } = render(<VoiceBubble src="https://127.0.0.1:8443/media/a.wav" />);
    const audio = container.querySelector("audio") as HTMLAudioElement;
    expect(load).not.toHaveBeenCalled();

    rerender(<VoiceBubble src="https://127.0.0.1:8443/media/b.wav" />);
    expect(audio.getAttribute("src")).toBe("https://127.0.0.1:8443/media/b.wav");
    expect(load.mock.contexts).toEqual([audio]);

    unmount();
    expect(audio.hasAttribute("src")).toBe(false);
    expect(load.mock.contexts).toEqual([audio, audio]);
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalledTimes(2);
  });

  it("without a recording reads 0'' and stays still when it cannot play", async () => {
    vi.mocked(HTMLMediaElement.prototype.play).mockImplementation(() => Promise.reject(new Error("no source")));
    const { container } = render(<VoiceBubble src="" />);
    expect(container.querySelector("audio")?.hasAttribute("src")).toBe(false);
    const bubble = container.querySelector(".voice") as HTMLElement;
    expect(bubble.textContent).toBe("0''");
    fireEvent.click(bubble);
    await waitFor(() => expect(bubble.querySelector(".audio_bg")?.className).toBe("audio_bg"));
  });
});

// ---- the page against a fake service ----

const complaint = (id: number, is_handle: number, more: Partial<Complaint> = {}): Complaint => ({
  id,
  room_code: `0${500 + id}`,
  complain_no: `TS${id}`,
  create_time: at(2024, 3, 7, 9, id),
  is_handle,
  complain_info: `投诉 ${id}`,
  complain_voice: "",
  ...more,
});

let service: ReturnType<typeof installFakeService>;
/** The request fields of a call: its query parameters (GET). */
const fields = (call: ServiceCall) => Object.fromEntries(new URLSearchParams(call.query));

// Answers held back by a route until the test gives them.
const { later, answer } = heldAnswers();

let rows: Complaint[];

function serve(routes: Record<string, Route> = {}) {
  service = installFakeService({
    "GET /reception/complain/get_list": () => ({ data: rows, total: 23 }),
    "POST /reception/complain/handle": () => envelope(200, "success"),
    "POST /reception/complain/info": ({ body }) => {
      const c = rows.find((r) => r.id === (body as { id: number }).id);
      return { ...c, handle_time: 0, complain_replay: "" };
    },
    ...routes,
  });
}

const listCalls = () => service.of("GET", "/reception/complain/get_list");
const tableRows = () =>
  [...document.querySelectorAll(".complaint_table .semi-table-tbody .semi-table-row")].map((r) =>
    [...r.querySelectorAll(".semi-table-row-cell")].map((c) => c.textContent),
  );

function rowOf(room: string): HTMLElement {
  const row = [...document.querySelectorAll(".complaint_table .semi-table-tbody .semi-table-row")].find(
    (r) => r.querySelector(".semi-table-row-cell")?.textContent === room,
  );
  if (!row) throw new Error(`no row for ${room}`);
  return row as HTMLElement;
}

const modal = (css: string) => document.querySelector<HTMLElement>(css);
/** Whether a dialog is shown (jsdom never ends the kit's closing animation, so a closed dialog
 *  stays in the document, marked as animating out). */
function shown(css: string): boolean {
  const node = modal(css);
  const hiding = ".semi-modal-content-animate-hide";
  return node !== null && node.closest(hiding) === null && node.querySelector(hiding) === null;
}
const KIT_DEBOUNCE_MS = 150;

async function openPage(list: Complaint[]) {
  rows = list;
  render(<GuestRoomComplaints />);
  await waitFor(() => expect(tableRows()).toHaveLength(list.length || 1));
}

beforeEach(() => {
  globalVar.pageRows = 10;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 }, store: { store_id: 1001 } }));
  runInAction(() => {
    complaintStore.complainList = [];
    complaintStore.paging = 0;
  });
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("the complaints page", () => {
  it("loads page 1 on mount and shows the columns, states and the handle button on pending rows only", async () => {
    serve();
    await openPage([complaint(1, 0), complaint(2, 1), complaint(3, 3)]);
    expect(listCalls().map(fields)).toEqual([{ page: "1", limit: "10", store_id: "1001" }]);
    expect(tableRows()).toEqual([
      ["0501", "TS1", "2024-03-07 09:01", "待处理", "投诉 1", "0''", "处理投诉详情"],
      ["0502", "TS2", "2024-03-07 09:02", "已受理", "投诉 2", "0''", "详情"],
      ["0503", "TS3", "2024-03-07 09:03", "拒绝处理", "投诉 3", "0''", "详情"],
    ]);
    expect(screen.getByText("总条数：23")).toBeInTheDocument();
    const dots = [...document.querySelectorAll(".complaint_table .status_cell [role=img]")] as HTMLElement[];
    expect(dots.map((d) => d.style.color)).toEqual(["rgb(249, 200, 64)", "rgba(51, 51, 51, 0.2)", "rgba(51, 51, 51, 0.2)"]);
  });

  it("shows a pushed complaint on top at once, without a reload and without changing the total", async () => {
    serve();
    await openPage([complaint(1, 2)]);
    act(() => complaintStore.onNewMessage({ data: complaint(9, 0) }));
    expect(tableRows().map((r) => r[0])).toEqual(["0509", "0501"]);
    expect(within(rowOf("0509")).getByText("处理投诉")).toBeInTheDocument();
    expect(listCalls()).toHaveLength(1);
    expect(screen.getByText("总条数：23")).toBeInTheDocument();
  });

  it("queries with the form's values only; after 重置 a page change applies the last query again", async () => {
    serve();
    await openPage([complaint(1, 0)]);
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(listCalls()).toHaveLength(2));
    expect(fields(listCalls()[1])).toEqual({ page: "1", limit: "10", store_id: "1001" });

    fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "0501" } });
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(listCalls()).toHaveLength(3));
    expect(fields(listCalls()[2])).toEqual({ page: "1", limit: "10", store_id: "1001", room_code: "0501" });

    fireEvent.click(screen.getByText("重置"));
    await waitFor(() => expect(listCalls()).toHaveLength(4));
    expect(fields(listCalls()[3])).toEqual({ page: "1", limit: "10", store_id: "1001" });
    fireEvent.click(within(document.querySelector(".pagination_bar") as HTMLElement).getByText("2"));
    await waitFor(() => expect(listCalls()).toHaveLength(5));
    expect(fields(listCalls()[4])).toEqual({ page: "2", limit: "10", store_id: "1001", room_code: "0501" });
  });

  it("reopened, its pager shows the page the store still holds until the reload replaces it", async () => {
    let fail = false;
    serve({
      "GET /reception/complain/get_list": (call) =>
        fail ? envelope(50010, "服务暂不可用") : { data: fields(call).page === "2" ? [complaint(11, 0)] : rows, total: 23 },
    });
    await openPage([complaint(1, 0)]);
    const bar = () => document.querySelector(".pagination_bar") as HTMLElement;
    const activePage = () => bar().querySelector(".semi-page-item-active")?.textContent;
    fireEvent.click(within(bar()).getByText("2"));
    await waitFor(() => expect(tableRows().map((r) => r[0])).toEqual(["0511"]));
    expect(activePage()).toBe("2");
    cleanup();

    // Left and opened again while the service fails: the rows of page 2 stay, and so does its pager.
    fail = true;
    globalVar.pageRows = 30;
    render(<GuestRoomComplaints />);
    await waitFor(() => expect(listCalls()).toHaveLength(3));
    await new Promise((r) => setTimeout(r, 30));
    expect(tableRows().map((r) => r[0])).toEqual(["0511"]);
    expect(activePage()).toBe("2");
    expect(bar().textContent).toContain("每页条数：10");

    // Once the service answers, the reload shows page 1 at the window's page size.
    fail = false;
    fireEvent.click(screen.getByText("重置"));
    await waitFor(() => expect(activePage()).toBe("1"));
    expect(fields(listCalls()[3])).toEqual({ page: "1", limit: "30", store_id: "1001" });
    expect(bar().textContent).toContain("每页条数：30");
  });

  it("handles with the default reply (reply 0), closes, reloads page 1 unfiltered and says 处理成功", async () => {
    serve();
    const success = vi.spyOn(Toast, "success");
    await openPage([complaint(1, 0), complaint(2, 0)]);
    fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "0502" } });
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(listCalls()).toHaveLength(2));

    fireEvent.click(within(rowOf("0502")).getByText("处理投诉"));
    await waitFor(() => expect(shown(".complaint_handle_dialog")).toBe(true));
    const note = within(modal(".complaint_handle_dialog") as HTMLElement).getByPlaceholderText("请输入受理备注") as HTMLTextAreaElement;
    expect(note.value).toBe(DEFAULT_REPLY);
    expect(note.maxLength).toBe(50);
    rows = [complaint(1, 0), complaint(2, 2)];
    fireEvent.click(within(modal(".complaint_handle_dialog") as HTMLElement).getByText("确定"));
    await waitFor(() => expect(success).toHaveBeenCalledWith("处理成功"));
    const [handled] = service.of("POST", "/reception/complain/handle");
    expect(JSON.stringify(handled.body)).toBe(JSON.stringify({ id: 2, reason: DEFAULT_REPLY, result: 1, store_id: 1001, reply: 0 }));
    await waitFor(() => expect(shown(".complaint_handle_dialog")).toBe(false));
    await waitFor(() => expect(listCalls()).toHaveLength(3));
    expect(fields(listCalls()[2])).toEqual({ page: "1", limit: "10", store_id: "1001" });
    await waitFor(() => expect(within(rowOf("0502")).queryByText("处理投诉")).toBeNull());
  });

  it("needs a note; an edited note sends reply 1; a failure keeps the dialog and the note; reopening starts from the default", async () => {
    let fail = true;
    serve({
      "POST /reception/complain/handle": () => (fail ? envelope(50020, "投诉服务忙") : { message: "success" }),
    });
    const warning = vi.spyOn(Toast, "warning");
    const error = vi.spyOn(Toast, "error");
    await openPage([complaint(1, 0)]);
    fireEvent.click(within(rowOf("0501")).getByText("处理投诉"));
    await waitFor(() => expect(shown(".complaint_handle_dialog")).toBe(true));
    const dialog = modal(".complaint_handle_dialog") as HTMLElement;
    const note = within(dialog).getByPlaceholderText("请输入受理备注") as HTMLTextAreaElement;

    fireEvent.change(note, { target: { value: "" } });
    fireEvent.click(within(dialog).getByText("确定"));
    expect(warning).toHaveBeenCalledWith("请填写备注");
    await new Promise((r) => setTimeout(r, KIT_DEBOUNCE_MS));
    expect(service.of("POST", "/reception/complain/handle")).toEqual([]);

    fireEvent.change(note, { target: { value: "已安排保洁" } });
    fireEvent.click(within(dialog).getByText("确定"));
    await waitFor(() => expect(error).toHaveBeenCalledWith({ content: "投诉服务忙", duration: 2 }));
    expect(service.of("POST", "/reception/complain/handle")[0].body).toMatchObject({ reason: "已安排保洁", reply: 1 });
    expect(shown(".complaint_handle_dialog")).toBe(true);
    expect(note.value).toBe("已安排保洁");

    fireEvent.click(within(dialog).getByText("取消"));
    await waitFor(() => expect(shown(".complaint_handle_dialog")).toBe(false));
    fireEvent.click(within(rowOf("0501")).getByText("处理投诉"));
    await waitFor(() => expect(shown(".complaint_handle_dialog")).toBe(true));
    expect((within(modal(".complaint_handle_dialog") as HTMLElement).getByPlaceholderText("请输入受理备注") as HTMLTextAreaElement).value).toBe(DEFAULT_REPLY);
  });

  it("shows only the details of the complaint it was opened for, also while they are on their way", async () => {
    serve({ "POST /reception/complain/info": ({ body }) => later((body as { id: number }).id) });
    await openPage([complaint(1, 3), complaint(2, 0)]);
    const texts = () => [...(modal(".complaint_detail_dialog")?.querySelectorAll(".details_content p") ?? [])].map((p) => p.textContent);
    const empty = ["编号：----", "房间号：----", "投诉时间：--", "投诉状态：已处理", "处理时间：--", "备注：----"];

    fireEvent.click(within(rowOf("0501")).getByText("详情"));
    await waitFor(() => expect(service.of("POST", "/reception/complain/info")).toHaveLength(1));
    expect(texts()).toEqual(empty);
    expect(service.of("POST", "/reception/complain/info")[0].body).toEqual({ id: 1, store_id: 1001 });
    fireEvent.click(within(modal(".complaint_detail_dialog") as HTMLElement).getByText("取消"));
    fireEvent.click(within(rowOf("0502")).getByText("详情"));
    await waitFor(() => expect(service.of("POST", "/reception/complain/info")).toHaveLength(2));

    await act(async () =>
      answer(1, { complain_no: "TS1", room_code: "0501", create_time: at(2024, 3, 7, 9, 1), is_handle: 3, handle_time: at(2024, 3, 7, 10, 0), complain_replay: "已处理完毕" }),
    );
    expect(texts()).toEqual(empty);
    await act(async () =>
      answer(2, { complain_no: "TS2", room_code: "0502", create_time: at(2024, 3, 7, 9, 2), is_handle: 0, handle_time: 0, complain_replay: "" }),
    );
    await waitFor(() =>
      expect(texts()).toEqual(["编号：TS2", "房间号：0502", "投诉时间：2024-03-07 09:02", "投诉状态：待处理", "处理时间：--", "备注：----"]),
    );
  });
});
