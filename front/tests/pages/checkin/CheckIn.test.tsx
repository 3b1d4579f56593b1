import { configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { afterEach, beforeEach, expect, it } from "vitest";
import { envelope, installFakeService } from "@test-support/fakeService";
import CheckIn from "@/pages/CheckIn";
import { globalVar } from "@/utils/globalVar";

// The kit renders slowly on a busy 2-core machine: give answers and renders time to arrive.
configure({ asyncUtilTimeout: 5000 });

const CHECKIN = {
  vip_customer_name: "星河科技",
  start_time: "2024-03-01 12:00:00",
  end_time: "2024-03-03 12:00:00",
  room_code: "0501",
  create_time: "2024-03-01 12:00:05",
  room_id: 57,
};
const UNIT = { vip_customer_id: 12, vip_customer_name: "远航国际", start_time: "2024-03-07", end_time: "2025-03-06", video_status: 0, vip_type: "zz" };

function service() {
  return installFakeService({
    "GET /app/store_vip_customer/get_checkin_list": () => ({ rows: [CHECKIN], total: 1 }),
    "GET /store_vip_customer/query": () => ({ rows: [UNIT], total: 1 }),
    "GET /app/store_room_list": () => [{ floor: "5", list: [{ id: 57, mac: "m", room_code: "0501" }] }],
    "GET /app/store_vip_customer/get_vip_list": () => [{ vip_customer_id: 12, vip_customer_name: "远航国际" }],
    "POST /app/store_vip_customer/set_checkin": () => envelope(200, "取消入住成功"),
    "POST /store_vip_customer/del": () => envelope(200, "删除成功"),
  });
}

const rowsOf = (container: HTMLElement, scope: string) =>
  [...container.querySelectorAll(`${scope} .semi-table-tbody .semi-table-row`)].map((row) =>
    [...row.querySelectorAll(".semi-table-row-cell")].map((c) => c.textContent),
  );
const toastTexts = () => [...document.querySelectorAll(".semi-toast-content")].map((n) => n.textContent?.trim());

beforeEach(() => {
  globalVar.pageRows = 10;
  localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001 } }));
});
afterEach(() => {
  Toast.destroyAll();
  localStorage.clear();
});

it("builds both tabs at the opening: each list, the floors and the units load once, and switching keeps them", async () => {
  const fake = service();
  const { container } = render(<CheckIn />);
  await waitFor(() => expect(rowsOf(container, ".unit_table_back")).toHaveLength(1));
  await waitFor(() => expect(rowsOf(container, ".checkin_table_back")).toHaveLength(1));
  expect(rowsOf(container, ".checkin_table_back")[0]).toEqual(["星河科技", "2024-03-01 至 2024-03-03 ", "0501", "2024-03-01 12:00:05", "取消"]);
  expect(rowsOf(container, ".unit_table_back")[0]).toEqual(["远航国际", "2024-03-07至 2025-03-06", "视频", "", "编辑删除"]);
  const count = () => fake.calls.map((c) => `${c.method} ${c.path}`).sort();
  await waitFor(() => expect(fake.calls).toHaveLength(4));
  const atOpening = count();
  expect(atOpening).toEqual([
    "GET /app/store_room_list",
    "GET /app/store_vip_customer/get_checkin_list",
    "GET /app/store_vip_customer/get_vip_list",
    "GET /store_vip_customer/query",
  ]);
  expect(fake.of("GET", "/app/store_vip_customer/get_checkin_list")[0].query).toBe("page=1&page_size=10&store_id=1001");

  fireEvent.click(screen.getByText("单位管理"));
  fireEvent.click(screen.getByText("入住办理"));
  await new Promise((r) => setTimeout(r, 50));
  expect(count()).toEqual(atOpening);
  expect(rowsOf(container, ".checkin_table_back")).toHaveLength(1);
});

it("cancels a room's check-in with exactly the empty unit and the room, and reloads page 1", async () => {
  const fake = service();
  const { container } = render(<CheckIn />);
  await waitFor(() => expect(rowsOf(container, ".checkin_table_back")).toHaveLength(1));
  const table = container.querySelector(".checkin_table_back") as HTMLElement;

  fireEvent.click(within(table).getByText("取消"));
  const popup = await screen.findByText("确定是否要取消该入住信息？");
  expect(screen.getByText("此修改将不可逆")).toBeInTheDocument();
  const pop = popup.closest(".semi-popconfirm") as HTMLElement;
  fireEvent.click(within(pop).getByText("取消").closest("button") as HTMLElement);
  await waitFor(() => expect(toastTexts()).toContain("已取消！"));
  expect(fake.of("POST", "/app/store_vip_customer/set_checkin")).toHaveLength(0);

  fireEvent.click(within(table).getByText("取消"));
  const again = (await screen.findAllByText("确定是否要取消该入住信息？")).pop()?.closest(".semi-popconfirm") as HTMLElement;
  fireEvent.click(within(again).getByText("确定").closest("button") as HTMLElement);
  await waitFor(() => expect(fake.of("POST", "/app/store_vip_customer/set_checkin")).toHaveLength(1));
  expect(fake.of("POST", "/app/store_vip_customer/set_checkin")[0].body).toStrictEqual({ vip_customer_id: "", room_id: 57 });
  await waitFor(() => expect(toastTexts()).toContain("取消入住成功"));
  await waitFor(() => expect(fake.of("GET", "/app/store_vip_customer/get_checkin_list")).toHaveLength(2));
});

it("deletes a unit with its store and id, and a dismissed pop-confirm says 取消保存！", async () => {
  const fake = service();
  const { container } = render(<CheckIn />);
  await waitFor(() => expect(rowsOf(container, ".unit_table_back")).toHaveLength(1));
  const table = container.querySelector(".unit_table_back") as HTMLElement;
  fireEvent.click(within(table).getByText("删除"));
  const pop = (await screen.findByText("确定是否要删除该单位？")).closest(".semi-popconfirm") as HTMLElement;
  fireEvent.click(within(pop).getByText("取消").closest("button") as HTMLElement);
  await waitFor(() => expect(toastTexts()).toContain("取消保存！"));
  fireEvent.click(within(table).getByText("删除"));
  const again = (await screen.findAllByText("确定是否要删除该单位？")).pop()?.closest(".semi-popconfirm") as HTMLElement;
  fireEvent.click(within(again).getByText("确定").closest("button") as HTMLElement);
  await waitFor(() => expect(fake.of("POST", "/store_vip_customer/del")).toHaveLength(1));
  expect(fake.of("POST", "/store_vip_customer/del")[0].body).toStrictEqual({ store_id: 1001, vip_customer_id: 12 });
  await waitFor(() => expect(toastTexts()).toContain("删除成功"));
});
