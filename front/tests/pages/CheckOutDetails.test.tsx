import { act, fireEvent, render, screen, waitFor, within, configure } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { RemindResponse } from "@/api/types";
import CheckOutDetails from "@/pages/CheckOutDetails";
import { headerTimeOf, responseAction, responseLabel } from "@/pages/CheckOutDetails/answers";
import { deferred, envelope, installFakeService, ok, type Route as ServiceRoute } from "@test-support/fakeService";
import { chooseOption, openDialog, popconfirm, tableRows, toasts } from "@test-support/kit";

// Each step waits for a fake service behind the host bridge; a loaded machine needs more than 1 s.
configure({ asyncUtilTimeout: 5000 });

const t = (h: number, mi: number, s = 0) => new Date(2024, 2, 7, h, mi, s).getTime() / 1000;
const answerRow = (id: number, room_code: string, response_status: number, response_at: number | string) => ({
  id,
  room_code,
  response_status,
  response_at,
});

describe("answers", () => {
  it.each<[unknown, string, string]>([
    [0, "未响应", "resend"],
    [1, "退房", "none"],
    [2, "续住", "none"],
    [3, "延时退房", "payment"],
    [4, "", "none"],
  ])("反馈类型 %j reads %j and offers %s", (status, label, action) => {
    expect(responseLabel(status)).toBe(label);
    expect(responseAction(status)).toBe(action);
  });

  it.each<[string, RemindResponse[], string, string]>([
    ["the last row's answer time", [answerRow(1, "0301", 1, t(9, 1, 2)), answerRow(2, "0302", 2, t(10, 3, 4))], "", "2024-03-07 10:03:04"],
    ["the last row unanswered", [answerRow(1, "0301", 1, t(9, 1, 2)), answerRow(2, "0302", 0, 0)], "x", "--"],
    ["no rows: unchanged", [], "2024-03-07 09:01:02", "2024-03-07 09:01:02"],
  ])("the header shows %s", (_case, rows, previous, shown) => expect(headerTimeOf(rows, previous)).toBe(shown));
});

const ROWS = [
  answerRow(71, "0301", 1, t(9, 1, 2)),
  answerRow(72, "0302", 0, 0),
  answerRow(73, "0303", 3, t(9, 20, 0)),
  answerRow(74, "0304", 3, t(9, 40, 0)),
];

function renderPage(routes: Record<string, ServiceRoute>) {
  const service = installFakeService({ "GET /reception/remindInfo": () => ok(ROWS), ...routes });
  render(
    <MemoryRouter initialEntries={["/checkOutReminder/checkOutDetails/305"]}>
      <Routes>
        <Route path="/checkOutReminder/checkOutDetails/:id" element={<CheckOutDetails />} />
      </Routes>
    </MemoryRouter>,
  );
  return service;
}

const headerTime = () => document.querySelector(".details_time")?.textContent;
const table = () => document.querySelector(".details_table_h") as HTMLElement;

describe("the page against a fake service", () => {
  beforeEach(() => localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 } })));
  afterEach(() => Toast.destroyAll());

  it("lists every answer of the reminder with its action, and the last row's time in the header", async () => {
    const service = renderPage({});
    await screen.findByText("0304");
    expect(service.of("GET", "/reception/remindInfo")[0].query).toBe("id=305");
    expect(tableRows(table())).toEqual([
      ["0301", "2024-03-07 09:01:02", "退房", "-----"],
      ["0302", "--", "未响应", "重新发送"],
      ["0303", "2024-03-07 09:20:00", "延时退房", "付款详情"],
      ["0304", "2024-03-07 09:40:00", "延时退房", "付款详情"],
    ]);
    expect(headerTime()).toBe("发送时间：2024-03-07 09:40:00");
    expect(screen.getByText("退房发送详情")).toBeInTheDocument();
  });

  it("a filter changes the header to its last row; a filter without rows leaves it", async () => {
    const service = renderPage({
      "GET /reception/remindInfo": ({ query }) =>
        ok(query.includes("response_status=1") ? ROWS.slice(0, 1) : query.includes("room_code=9999") ? [] : ROWS),
    });
    await screen.findByText("0304");
    fireEvent.click(screen.getByText("请选择反馈类型"));
    await chooseOption("退房", () => document.querySelector(".semi-select-selection-text")?.textContent);
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(headerTime()).toBe("发送时间：2024-03-07 09:01:02"));
    expect(service.of("GET", "/reception/remindInfo")[1].query).toBe("id=305&response_status=1");

    fireEvent.click(screen.getByText("重置"));
    await waitFor(() => expect(headerTime()).toBe("发送时间：2024-03-07 09:40:00"));
    fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "9999" } });
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(service.of("GET", "/reception/remindInfo")).toHaveLength(4));
    await waitFor(() => expect(tableRows(table())).toEqual([]));
    expect(headerTime()).toBe("发送时间：2024-03-07 09:40:00");
  });

  it("the newest load wins: the first load's answer arriving after a query's is dropped", async () => {
    const first = deferred<unknown>();
    let calls = 0;
    renderPage({
      "GET /reception/remindInfo": () => (++calls === 1 ? first.promise : ok(ROWS.slice(0, 1))),
    });
    await waitFor(() => expect(calls).toBe(1));
    fireEvent.change(screen.getByPlaceholderText("请输入房间号"), { target: { value: "0301" } });
    fireEvent.click(screen.getByText("查询"));
    await waitFor(() => expect(tableRows(table())).toHaveLength(1));
    await act(async () => {
      first.resolve(ok(ROWS));
      await first.promise;
    });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(tableRows(table()).map((r) => r[0])).toEqual(["0301"]);
    expect(headerTime()).toBe("发送时间：2024-03-07 09:01:02");
  });

  it("resend dismissed warns \"已取消\" and sends nothing", async () => {
    const service = renderPage({ "GET /reception/resendRemind": () => ok(null, "重新发送成功") });
    await screen.findByText("0304");
    fireEvent.click(within(table()).getByText("重新发送"));
    const popup = await waitFor(popconfirm);
    await act(async () => {
      fireEvent.click(within(popup).getByText("取消"));
    });
    await waitFor(() => expect(toasts()).toEqual(["已取消"]));
    expect(service.of("GET", "/reception/resendRemind")).toEqual([]);
  });

  it("resend asks first; confirmed it sends the row's id and status, toasts the message and reloads", async () => {
    const service = renderPage({ "GET /reception/resendRemind": () => ok(null, "重新发送成功") });
    await screen.findByText("0304");
    fireEvent.click(within(table()).getByText("重新发送"));
    const popup = await waitFor(popconfirm);
    expect(within(popup).getByText("确定重新发送？")).toBeInTheDocument();
    await act(async () => {
      fireEvent.click(within(popup).getByText("确定"));
    });
    await waitFor(() => expect(toasts()).toContain("重新发送成功"));
    expect(service.of("GET", "/reception/resendRemind").map((r) => r.query)).toEqual(["id=72&status=0"]);
    await waitFor(() => expect(service.of("GET", "/reception/remindInfo")).toHaveLength(2));
    expect(service.of("GET", "/reception/remindInfo")[1].query).toBe("id=305");
  });

  it.each<[string, ServiceRoute, string]>([
    ["the service's message", () => envelope(400, "该房间已响应，无需重新发送"), "该房间已响应，无需重新发送"],
    [
      "the host's text when no answer came",
      () => {
        throw "error sending request: connection refused";
      },
      "error sending request: connection refused",
    ],
  ])("a failed resend warns with %s", async (_case, answer, text) => {
    renderPage({ "GET /reception/resendRemind": answer });
    await screen.findByText("0304");
    fireEvent.click(within(table()).getByText("重新发送"));
    await act(async () => {
      fireEvent.click(within(await waitFor(popconfirm)).getByText("确定"));
    });
    await waitFor(() => expect(toasts()).toContain(text));
    expect(document.querySelector(".semi-toast-warning")?.textContent).toContain(text);
  });

  it("the payment of row B never shows row A's record", async () => {
    const answers = new Map<string, ReturnType<typeof deferred>>();
    const service = renderPage({
      "GET /reception/paidInfo": ({ query }) => {
        const wait = deferred();
        answers.set(query, wait);
        return wait.promise;
      },
    });
    await screen.findByText("0304");
    const items = () => [...openDialog().querySelectorAll(".pay_detailes span")].map((n) => n.textContent);

    fireEvent.click(within(table()).getAllByText("付款详情")[0]);
    await waitFor(() => expect(answers.has("id=73")).toBe(true));
    expect(within(openDialog()).getByText("付款详情")).toBeInTheDocument();
    // Closed, and opened for row B.
    fireEvent.click(within(openDialog()).getByText("确定"));
    fireEvent.click(within(table()).getAllByText("付款详情")[1]);
    await waitFor(() => expect(answers.has("id=74")).toBe(true));
    // Row A's answer arrives late: it is not shown for row B.
    await act(async () => {
      answers.get("id=73")?.resolve(ok({ order_id: "KO-A", paid_status: 2, payment_plat: 0, stay_unit: "hour", stay_num: 2, payment_type: 0, paid_fee: "60.00" }));
    });
    expect(items()[0]).toBe("交易单号：--------- ");
    await act(async () => {
      answers.get("id=74")?.resolve(ok({ order_id: "KO-B", paid_status: 5, payment_plat: 1, stay_unit: "day", stay_num: 1, payment_type: 2 }));
    });
    await waitFor(() =>
      expect(items()).toEqual([
        "交易单号：KO-B ",
        "订单状态：订单完成",
        "付款方式：----------",
        "延时时长：1 天",
        "支付方式：银联支付",
        "支付金额：-------",
      ]),
    );
    expect(service.of("GET", "/reception/paidInfo").map((r) => r.query)).toEqual(["id=73", "id=74"]);
  });

  it("a failed payment load leaves every item on its dashes", async () => {
    renderPage({ "GET /reception/paidInfo": () => envelope(404, "订单不存在") });
    await screen.findByText("0304");
    fireEvent.click(within(table()).getAllByText("付款详情")[1]);
    const dialog = await waitFor(openDialog);
    await waitFor(() => expect(dialog.querySelectorAll(".pay_detailes span")).toHaveLength(6));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect([...dialog.querySelectorAll(".pay_detailes span")].map((n) => n.textContent)).toEqual([
      "交易单号：--------- ",
      "订单状态：--------",
      "付款方式：----------",
      "延时时长：-------",
      "支付方式：-------",
      "支付金额：-------",
    ]);
    expect(toasts()).toEqual([]);
  });
});
