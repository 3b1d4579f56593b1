import { configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { afterEach, beforeEach, expect, it } from "vitest";
import { envelope, installFakeService } from "@test-support/fakeService";
import { chooseOption, noDialog } from "@test-support/kit";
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

function service(routes: Parameters<typeof installFakeService>[0] = {}) {
  return installFakeService({
    "GET /app/store_vip_customer/get_checkin_list": () => ({ rows: [CHECKIN], total: 1 }),
    "GET /store_vip_customer/query": () => ({ rows: [UNIT], total: 1 }),
    "GET /app/store_room_list": () => [{ floor: "5", list: [{ id: 57, mac: "m", room_code: "0501" }] }],
    "GET /app/store_vip_customer/get_vip_list": () => [{ vip_customer_id: 12, vip_customer_name: "远航国际" }],
    "POST /app/store_vip_customer/set_checkin": () => envelope(200, "取消入住成功"),
    "POST /store_vip_customer/del": () => envelope(200, "删除成功"),
    ...routes,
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

it("loads the floors and the units when the page opens and at each opening of 新增, never when the dialog closes", async () => {
  // Each answer names its load, so the test acts on the newest lists, as a person would.
  let floorLoads = 0;
  let unitLoads = 0;
  const fake = service({
    "GET /app/store_room_list": () => [{ floor: "5", list: [{ id: 57, mac: "m", room_code: `050${(floorLoads += 1)}` }] }],
    "GET /app/store_vip_customer/get_vip_list": () => [{ vip_customer_id: 12, vip_customer_name: `远航国际${(unitLoads += 1)}` }],
  });
  const { container } = render(<CheckIn />);
  const lists = () => ({
    floors: fake.of("GET", "/app/store_room_list").length,
    units: fake.of("GET", "/app/store_vip_customer/get_vip_list").length,
  });
  const dialog = () => [...document.querySelectorAll<HTMLElement>(".checkin_add_dialog")].pop() as HTMLElement;
  const settled = () => new Promise((r) => setTimeout(r, 100));
  await waitFor(() => expect(rowsOf(container, ".checkin_table_back")).toHaveLength(1));
  await waitFor(() => expect(lists()).toEqual({ floors: 1, units: 1 }));

  // Open, fill in and save: the save closes the dialog and reloads the check-ins only.
  fireEvent.click(screen.getByText("新增入住"));
  await waitFor(() => expect(lists()).toEqual({ floors: 2, units: 2 }));
  fireEvent.click(await within(dialog()).findByText("5楼"));
  fireEvent.click(await within(dialog()).findByText("0502"));
  fireEvent.click(within(dialog()).getByText("请选择协议单位"));
  await chooseOption("远航国际2", () => dialog().querySelector(".semi-select-selection-text")?.textContent);
  const date = dialog().querySelector(".semi-datepicker input") as HTMLInputElement;
  fireEvent.click(date);
  fireEvent.click(await screen.findByText("15", { selector: ".semi-datepicker-day *" }));
  await waitFor(() => expect(date.value).toMatch(/-15$/));
  fireEvent.click(within(dialog()).getByText("确定"));
  await waitFor(() => expect(fake.of("POST", "/app/store_vip_customer/set_checkin")).toHaveLength(1));
  expect(fake.of("POST", "/app/store_vip_customer/set_checkin")[0].body).toMatchObject({ vip_customer_id: 12, room_id: [{ id: 57 }] });
  await waitFor(() => expect(noDialog()).toBe(true));
  await waitFor(() => expect(fake.of("GET", "/app/store_vip_customer/get_checkin_list")).toHaveLength(2));
  await settled();
  expect(lists()).toEqual({ floors: 2, units: 2 });

  // Open again and cancel: nothing more than the opening's loads.
  fireEvent.click(screen.getByText("新增入住"));
  await waitFor(() => expect(lists()).toEqual({ floors: 3, units: 3 }));
  fireEvent.click(within(dialog()).getByText("取消"));
  await waitFor(() => expect(noDialog()).toBe(true));
  await settled();
  expect(lists()).toEqual({ floors: 3, units: 3 });

  fireEvent.click(screen.getByText("新增入住"));
  await waitFor(() => expect(lists()).toEqual({ floors: 4, units: 4 }));
  await settled();
  expect(lists()).toEqual({ floors: 4, units: 4 });
});
