import { act, fireEvent, render, screen, waitFor, within, configure } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import SendCheckOut from "@/pages/SendCheckOut";
import { initialSendTime, isDayDisabled, isTooEarly, sendTimeOf } from "@/pages/SendCheckOut/sendTime";
import { formatDate, toUnix } from "@/utils/dateFormat";
import { deferred, envelope, installFakeService, ok, type Route as ServiceRoute } from "@test-support/fakeService";
import { noDialog, openDialog, toasts } from "@test-support/kit";

// Each step waits for a fake service behind the host bridge; a loaded machine needs more than 1 s.
configure({ asyncUtilTimeout: 5000 });

const at = (h: number, mi: number, s = 0, ms = 0) => new Date(2024, 2, 7, h, mi, s, ms);

describe("the send time", () => {
  // now = 15:05:40; five minutes on is 15:10:40, whose minute is 15:10
  const now = at(15, 5, 40);
  it.each<[string, boolean, Date]>([
    ["the current minute + 4", true, at(15, 9)],
    ["the current minute + 4 at its last second", true, at(15, 9, 59)],
    ["the current minute + 5, before now + 5 minutes", false, at(15, 10, 0)],
    ["an hour on", false, at(16, 5)],
    ["yesterday", true, new Date(2024, 2, 6, 23, 59)],
    ["the next day's first minutes", false, new Date(2024, 2, 8, 0, 1)],
  ])("%s: refused %s", (_case, refusedTime, chosen) => expect(isTooEarly(chosen, now)).toBe(refusedTime));

  it.each<[string, boolean, Date]>([
    ["today", false, new Date(2024, 2, 7)],
    ["yesterday (its start 39 h before)", true, new Date(2024, 2, 6)],
    ["tomorrow", false, new Date(2024, 2, 8)],
    // The kit may hand over the day with a time of day (a typed time, a month switched with a
    // time chosen): its start still decides.
    ["yesterday at 16:00", true, new Date(2024, 2, 6, 16, 0)],
    ["today at 23:59", false, new Date(2024, 2, 7, 23, 59)],
  ])("the day %s: disabled %s", (_case, disabled, day) => expect(isDayDisabled(day, at(15, 5))).toBe(disabled));

  it.each<[string, Date]>([
    ["a whole minute", at(15, 10)],
    ["seconds and milliseconds", at(15, 10, 59, 999)],
  ])("is sent as the minute's Unix seconds for %s", (_case, time) => {
    expect(sendTimeOf(time)).toBe(at(15, 10).getTime() / 1000);
    expect(sendTimeOf(time)).toBe(toUnix(formatDate(time)));
  });

  it("starts five minutes after the page opened", () => {
    expect(initialSendTime(at(15, 5, 40)).getTime()).toBe(at(15, 10, 40).getTime());
  });
});

const room = (id: number, code: string) => ({ id, mac: `m${id}`, room_code: code });
const FLOORS = [
  { floor: "3", list: [room(201, "0301"), room(202, "0302"), room(203, "0303")] },
  { floor: "5", list: [room(209, "0501"), room(210, "0502")] },
];

function renderPage(routes: Record<string, ServiceRoute>) {
  const service = installFakeService({
    "GET /app/store_room_list": () => ok(FLOORS),
    "POST /reception/addRemind": () => ok(null, "发送成功"),
    ...routes,
  });
  render(
    <MemoryRouter initialEntries={["/checkOutReminder", "/checkOutReminder/sendCheckOut"]} initialIndex={1}>
      <Routes>
        <Route path="/checkOutReminder" element={<p>the list</p>} />
        <Route path="/checkOutReminder/sendCheckOut" element={<SendCheckOut />} />
      </Routes>
    </MemoryRouter>,
  );
  return service;
}

const openFloor = (floor: string) => fireEvent.click(screen.getByText(`${floor}楼`));
const tick = (code: string) => fireEvent.click(screen.getByText(code));
const timeInput = () => document.querySelector(".send_main .semi-datepicker input") as HTMLInputElement;

/** Types a time into the picker and presses the picker's own "确定". */
async function confirmTime(text: string) {
  fireEvent.click(timeInput());
  fireEvent.change(timeInput(), { target: { value: text } });
  const confirm = await waitFor(() => {
    const footer = document.querySelector(".semi-datepicker-footer");
    if (!(footer instanceof HTMLElement)) throw new Error("no picker footer");
    return within(footer).getByText("确定");
  });
  fireEvent.click(confirm);
}

const pageButton = () => document.querySelector(".send_main button[type=submit]") as HTMLElement;

/** Presses the page's "确定" and then the confirmation's "确定". */
async function sendIt() {
  fireEvent.click(pageButton());
  const dialog = await waitFor(openDialog);
  expect(within(dialog).getByText("确定是否发送退房提醒？")).toBeInTheDocument();
  expect(within(dialog).getByText("此修改将不可逆")).toBeInTheDocument();
  await act(async () => {
    fireEvent.click(within(dialog).getByText("确定"));
  });
  return dialog;
}

describe("the page against a fake service", () => {
  const opened = at(15, 5, 40);

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(opened);
    localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 } }));
  });
  afterEach(() => {
    vi.useRealTimers();
    Toast.destroyAll();
  });

  it("sends the ticked rooms floor by floor in list order, and the minute five minutes after opening", async () => {
    const service = renderPage({});
    await screen.findByText("5楼");
    openFloor("5");
    openFloor("3");
    tick("0502");
    tick("0303");
    tick("0301");
    await sendIt();
    await waitFor(() => expect(service.of("POST", "/reception/addRemind")).toHaveLength(1));
    const [sent] = service.of("POST", "/reception/addRemind");
    expect(JSON.stringify(sent.body)).toBe(
      JSON.stringify({
        store_id: 1001,
        send_time: at(15, 10).getTime() / 1000,
        room_info: [room(201, "0301"), room(203, "0303"), room(210, "0502")],
      }),
    );
    expect(await screen.findByText("the list")).toBeInTheDocument();
    await waitFor(() => expect(toasts()).toContain("发送成功"));
  });

  it("全部房间 sends \"all\" whatever was ticked; back to 部分房间 nothing is ticked and sending asks for rooms", async () => {
    const service = renderPage({});
    await screen.findByText("3楼");
    openFloor("3");
    tick("0302");
    fireEvent.click(screen.getByText("全部房间"));
    expect(screen.queryByText("3楼")).toBeNull();
    fireEvent.click(screen.getByText("部分房间"));
    openFloor("3");
    expect((screen.getByText("0302").closest(".semi-checkbox") as HTMLElement).className).not.toContain("semi-checkbox-checked");
    const dialog = await sendIt();
    await waitFor(() => expect(toasts()).toContain("请选择房间号"));
    expect(service.of("POST", "/reception/addRemind")).toEqual([]);
    expect(noDialog()).toBe(false);

    fireEvent.click(screen.getByText("全部房间"));
    await act(async () => {
      fireEvent.click(within(dialog).getByText("确定"));
    });
    await waitFor(() => expect(service.of("POST", "/reception/addRemind")).toHaveLength(1));
    expect(service.of("POST", "/reception/addRemind")[0].body).toMatchObject({ room_info: "all" });
  });

  it("a failed send shows the service's message and keeps the page and dialog; a retry sends each room once", async () => {
    let answer = envelope(50010, "提醒服务繁忙");
    const service = renderPage({ "POST /reception/addRemind": () => answer });
    await screen.findByText("3楼");
    fireEvent.click(screen.getAllByText("全选")[0]);
    const dialog = await sendIt();
    await waitFor(() => expect(toasts()).toContain("提醒服务繁忙"));
    expect(noDialog()).toBe(false);
    expect(screen.queryByText("the list")).toBeNull();

    answer = ok(null, "发送成功");
    await act(async () => {
      fireEvent.click(within(dialog).getByText("确定"));
    });
    await waitFor(() => expect(service.of("POST", "/reception/addRemind")).toHaveLength(2));
    const ids = (service.of("POST", "/reception/addRemind")[1].body as { room_info: { id: number }[] }).room_info.map((r) => r.id);
    expect(ids).toEqual([201, 202, 203]);
  });

  it("two quick presses of the confirmation's 确定 send once", async () => {
    const answer = deferred<unknown>();
    const service = renderPage({ "POST /reception/addRemind": () => answer.promise });
    await screen.findByText("3楼");
    fireEvent.click(screen.getByText("全部房间"));
    const dialog = await sendIt();
    await act(async () => {
      fireEvent.click(within(dialog).getByText("确定"));
    });
    await waitFor(() => expect(service.of("POST", "/reception/addRemind")).toHaveLength(1));
    await act(async () => {
      answer.resolve(ok(null, "发送成功"));
      await answer.promise;
    });
    expect(await screen.findByText("the list")).toBeInTheDocument();
    expect(service.of("POST", "/reception/addRemind")).toHaveLength(1);
  });

  it("without the room list there are no pickers, and all rooms can still be sent to", async () => {
    const service = renderPage({ "GET /app/store_room_list": () => envelope(500, "服务异常") });
    await waitFor(() => expect(service.of("GET", "/app/store_room_list")).toHaveLength(1));
    expect(document.querySelectorAll(".floor_room_picker")).toHaveLength(0);
    expect(toasts()).toEqual([]);
    fireEvent.click(screen.getByText("全部房间"));
    await confirmTime("2024-03-07 16:30");
    await sendIt();
    await waitFor(() => expect(service.of("POST", "/reception/addRemind")).toHaveLength(1));
    expect(service.of("POST", "/reception/addRemind")[0].body).toEqual({ store_id: 1001, send_time: at(16, 30).getTime() / 1000, room_info: "all" });
  });

  it("a time confirmed in the current minute + 4 is refused and emptied; sending then asks for a time", async () => {
    const service = renderPage({});
    await screen.findByText("3楼");
    expect(timeInput().value).toBe("2024-03-07 15:10");
    await confirmTime("2024-03-07 15:09");
    await waitFor(() => expect(toasts()).toContain("选择时间应大于当前时间五分钟"));
    await waitFor(() => expect(timeInput().value).toBe(""));

    fireEvent.click(screen.getByText("全部房间"));
    await sendIt();
    expect(await screen.findByText("请填写发送时间")).toBeInTheDocument();
    expect(service.of("POST", "/reception/addRemind")).toEqual([]);
  });
});


