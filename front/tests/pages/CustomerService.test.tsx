import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { HttpRequest } from "@/bridge";
import { installFakeHost } from "@test-support/fakeHost";
import CustomerService from "@/pages/CustomerService";
import { handledTimeText, handleStatus, recordColumns } from "@/pages/CustomerService/columns";
import { eventTypeText } from "@/utils/eventTypes";
import { globalVar } from "@/utils/globalVar";

const at = (y: number, mo: number, d: number, h: number, mi: number) => new Date(y, mo - 1, d, h, mi).getTime() / 1000;

describe("cells", () => {
  it.each<[string, object, string]>([
    ["guest needs with goods", { event_type: 3, goods_name: "矿泉水", goods_num: 2 }, "客需服务 矿泉水x2"],
    ["check-out", { event_type: 0 }, "退房"],
    ["cleaning call", { event_type: 5 }, "呼叫打扫"],
    ["a type outside 0 to 5", { event_type: 9 }, ""],
    ["a type given as text", { event_type: "3" }, ""],
  ])("客需类型 of %s reads %j", (_case, event, expected) => {
    expect(eventTypeText(event as never)).toBe(expected);
  });

  it.each<[unknown, string, string]>([
    [0, "#F9C840", "待处理"],
    [1, "#3333", "已处理"],
    [2, "#E02022", "已拒绝"],
    [7, "#E02022", ""],
    [undefined, "#E02022", ""],
  ])("状态 %j is the dot %s with %j", (isHandle, color, text) => {
    expect(handleStatus(isHandle)).toEqual({ color, text });
  });

  it.each<[unknown, string]>([
    [0, "-------"],
    [undefined, "-------"],
    [at(2024, 3, 7, 15, 5), "2024-03-07 15:05"],
  ])("处理时间 of %j reads %s", (time, expected) => expect(handledTimeText(time)).toBe(expected));

  it("has the eight columns in order, 操作 always six dashes", () => {
    expect(recordColumns.map((c) => c.title)).toEqual(["房间号", "客需类型", "发起时间", "状态", "操作人", "处理时间", "备注", "操作"]);
    expect(recordColumns[7].render?.(undefined, {} as never, 0)).toBe("------");
  });
});

describe("the page against a fake service", () => {
  beforeEach(() => {
    globalVar.pageRows = 10;
    localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 } }));
  });

  it("loads page 1 at pageRows on opening and shows the rows, their dots and the total", async () => {
    const requests: HttpRequest[] = [];
    const row = {
      id: 1,
      room_code: "0808",
      event_type: 3,
      goods_name: "毛巾",
      goods_num: 1,
      created_at: at(2024, 3, 1, 9, 30),
      is_handle: 0,
      handled_name: "",
      handled_time: 0,
      note: "",
    };
    installFakeHost({
      label: "layout",
      http: (req) => {
        requests.push(req);
        return { status: 200, headers: {}, data: JSON.stringify({ code: 200, message: "ok", data: { data: [row], total: 31 } }) };
      },
    });
    const { container } = render(<CustomerService />);
    await screen.findByText("0808");
    expect(requests.map((r) => r.url.replace(/^[^?]*\?/, ""))).toEqual(["page=1&limit=10&store_id=1001"]);
    const cells = [...container.querySelectorAll(".semi-table-tbody .semi-table-row-cell")].map((c) => c.textContent);
    expect(cells).toEqual(["0808", "客需服务 毛巾x1", "2024-03-01 09:30", "待处理", "", "-------", "", "------"]);
    expect(screen.getByText("总条数：31")).toBeInTheDocument();
    const dot = within(container.querySelector(".status_cell") as HTMLElement).getByRole("img", { hidden: true });
    expect(dot).toHaveStyle({ color: "#F9C840" });

    fireEvent.click(screen.getByText("2"));
    await waitFor(() => expect(requests).toHaveLength(2));
    expect(requests[1].url).toMatch(/\?page=2&limit=10&store_id=1001$/);
  });
});
