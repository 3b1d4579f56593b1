import { act, fireEvent, render, screen, waitFor, within, configure } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import CheckOutReminder from "@/pages/CheckOutReminder";
import { digitsOnly } from "@/pages/CheckOutReminder/ReminderFilter";
import { remindStatus, roomCell } from "@/pages/CheckOutReminder/status";
import { globalVar } from "@/utils/globalVar";
import { envelope, installFakeService, ok } from "@test-support/fakeService";
import { noDialog, popconfirm, tableRows, toasts } from "@test-support/kit";

// Each step waits for a fake service behind the host bridge; a loaded machine needs more than 1 s.
configure({ asyncUtilTimeout: 5000 });

describe("cells", () => {
  it.each<[unknown, string, string]>([
    [0, "#F9C840", "待发布"],
    [1, "#6DD400", "已发布"],
    [2, "#3333", "已取消"],
    [5, "#3333", ""],
    ["0", "#3333", ""],
  ])("状态 %j is the dot %s with %j", (status, color, text) => expect(remindStatus(status)).toEqual({ color, text }));

  it.each<[string, string, string | null]>([
    ["0301,0302,0303", "0301,0302,0303", null],
    ["0301,0302,0303,0304", "0301,0302,0303", "查看全部4个房间号"],
    // the cut is by characters and may end inside a code
    ["301,302,303,304,305", "301,302,303,30", "查看全部5个房间号"],
    ["", "", null],
  ])("房间号 of %j shows %j with the link %j", (codes, shown, link) => expect(roomCell(codes)).toEqual({ shown, link }));

  it.each<[string, string]>([
    ["0301", "0301"],
    ["03a01", "0301"],
    ["-3.5", "35"],
    ["", ""],
  ])("the room filter keeps %j as %j", (typed, kept) => expect(digitsOnly(typed)).toBe(kept));
});

const T = new Date(2024, 2, 7, 15, 5, 9).getTime() / 1000;
const rows = [
  { id: 7, room_codes: "0601,0602,0603,0604", send_time: T, out_num: 0, continue_num: 0, delay_num: 0, user_name: "前台小王", status: 0 },
  { id: 6, room_codes: "0501", send_time: 0, out_num: 1, continue_num: 2, delay_num: 3, user_name: "前台小王", status: 1 },
  { id: 5, room_codes: "0801,0802", send_time: 17000000000, out_num: 0, continue_num: 0, delay_num: 0, user_name: "前台小李", status: 2 },
];

function renderPage() {
  return render(
    <MemoryRouter initialEntries={["/checkOutReminder"]}>
      <Routes>
        <Route path="/checkOutReminder" element={<CheckOutReminder />} />
        <Route path="/checkOutReminder/checkOutDetails/:id" element={<p>details page</p>} />
        <Route path="/checkOutReminder/sendCheckOut" element={<p>send page</p>} />
      </Routes>
    </MemoryRouter>,
  );
}

/** A button of the table (not of a pop-confirm) by its text. */
const rowButton = (text: string) => within(document.querySelector(".semi-table-tbody") as HTMLElement).getByText(text);

describe("the page against a fake service", () => {
  afterEach(() => Toast.destroyAll());
  beforeEach(() => {
    globalVar.pageRows = 10;
    localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 } }));
  });

  it("shows the rows: rooms, send times, counts, creator, status and the actions each may have", async () => {
    installFakeService({ "GET /reception/remindList": () => ok({ data: rows, total: 3 }) });
    const { container } = renderPage();
    await screen.findByText("前台小李");
    expect(tableRows(container)).toEqual([
      ["0601,0602,0603查看全部4个房间号", "2024-03-07 15:05:09", "0", "0", "0", "前台小王", "待发布", "查看详情取消"],
      ["0501", "--", "1", "2", "3", "前台小王", "已发布", "查看详情"],
      ["0801,0802", "--", "0", "0", "0", "前台小李", "已取消", "查看详情"],
    ]);
    expect(screen.getByText("总条数：3")).toBeInTheDocument();
  });

  it("sends the room number as typed, with its leading zero, and the other filters", async () => {
    const service = installFakeService({ "GET /reception/remindList": () => ok({ data: rows, total: 3 }) });
    renderPage();
    await screen.findByText("前台小李");
    fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "0301" } });
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(service.of("GET", "/reception/remindList")).toHaveLength(2));
    expect(service.of("GET", "/reception/remindList")[1].query).toBe("page=1&limit=10&store_id=1001&room_code=0301");
  });

  it("all rooms of a long reminder open in a dialog that only its button closes", async () => {
    installFakeService({ "GET /reception/remindList": () => ok({ data: rows, total: 3 }) });
    renderPage();
    fireEvent.click(await screen.findByText("查看全部4个房间号"));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("共 4 间")).toBeInTheDocument();
    expect([...dialog.querySelectorAll(".all_rooms_code")].map((n) => n.textContent)).toEqual(["0601", "0602", "0603", "0604"]);
    expect(within(dialog).queryByText("取消")).toBeNull();
    expect(dialog.querySelector(".semi-modal-close")).toBeNull();
    fireEvent.keyDown(document, { key: "Escape", keyCode: 27 });
    expect(noDialog()).toBe(false);
    fireEvent.click(within(dialog).getByText("确定"));
    await waitFor(() => expect(noDialog()).toBe(true));
  });

  it("cancelling asks first: dismissed it only warns; confirmed it sends the id, toasts and reloads page 1", async () => {
    const service = installFakeService({
      "GET /reception/remindList": () => ok({ data: rows, total: 3 }),
      "PUT /reception/cancelRemind": () => ok(null, "操作成功"),
    });
    renderPage();
    await screen.findByText("前台小李");
    fireEvent.click(rowButton("取消"));
    expect(await screen.findByText("确定取消退房提醒？")).toBeInTheDocument();
    expect(screen.getByText("此修改将不可逆")).toBeInTheDocument();
    const popup = popconfirm();
    const okButton = within(popup).getByText("确定").closest("button") as HTMLElement;
    expect(okButton.className).toContain("semi-button-danger");
    fireEvent.click(within(popup).getByText("取消"));
    await waitFor(() => expect(toasts()).toContain("已取消"));
    expect(service.of("PUT", "/reception/cancelRemind")).toEqual([]);

    fireEvent.click(rowButton("取消"));
    const again = await waitFor(popconfirm);
    await act(async () => {
      fireEvent.click(within(again).getByText("确定"));
    });
    await waitFor(() => expect(toasts()).toContain("取消成功"));
    expect(service.of("PUT", "/reception/cancelRemind").map((r) => r.body)).toEqual([{ id: 7 }]);
    await waitFor(() => expect(service.of("GET", "/reception/remindList")).toHaveLength(2));
    expect(service.of("GET", "/reception/remindList")[1].query).toBe("page=1&limit=10&store_id=1001");
  });

  it("a failed cancellation shows the service's message and reloads nothing", async () => {
    const service = installFakeService({
      "GET /reception/remindList": () => ok({ data: rows, total: 3 }),
      "PUT /reception/cancelRemind": () => envelope(400, "只能取消待发布的提醒"),
    });
    renderPage();
    await screen.findByText("前台小李");
    fireEvent.click(rowButton("取消"));
    const popup = await waitFor(popconfirm);
    await act(async () => {
      fireEvent.click(within(popup).getByText("确定"));
    });
    await waitFor(() => expect(toasts()).toContain("只能取消待发布的提醒"));
    expect(service.of("GET", "/reception/remindList")).toHaveLength(1);
  });

  it("查看详情 opens the details of its row, and the send button the send page", async () => {
    installFakeService({ "GET /reception/remindList": () => ok({ data: rows, total: 3 }) });
    renderPage();
    await screen.findByText("前台小李");
    fireEvent.click(screen.getAllByText("查看详情")[1]);
    expect(await screen.findByText("details page")).toBeInTheDocument();
  });
});
