import { act, fireEvent, render, screen, waitFor, within, configure } from "@testing-library/react";
import { Toast } from "@douyinfe/semi-ui";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import AnnouncementPush from "@/pages/AnnouncementPush";
import { noticeActions, noticeSaveBody, noticeStatus } from "@/pages/AnnouncementPush/notice";
import { globalVar } from "@/utils/globalVar";
import { deferred, envelope, installFakeService, ok, type Route as ServiceRoute } from "@test-support/fakeService";
import { noDialog, openDialog, popconfirm, tableRows, toasts } from "@test-support/kit";

// Each step waits for a fake service behind the host bridge; a loaded machine needs more than 1 s.
configure({ asyncUtilTimeout: 5000 });

describe("state and actions of a row", () => {
  it.each<[string, number, number, string, string, string | null]>([
    ["taken down before release", 0, 0, "已下架", "#F9C840", null],
    ["taken down after release", 1, 0, "已下架", "#3333", null],
    ["waiting", 0, 1, "待发布", "#F9C840", "release"],
    ["released", 1, 1, "发布中", "#6DD400", "takeDown"],
  ])("%s (is_release %i, is_enable %i) reads %j with the dot %s and offers %j", (_case, is_release, is_enable, text, color, action) => {
    expect(noticeStatus({ is_release, is_enable })).toEqual({ color, text });
    expect(noticeActions({ is_release, is_enable })).toBe(action);
  });
});

const room = (id: number, code: string) => ({ id, mac: `m${id}`, room_code: code });
const FLOORS = [
  { floor: "3", list: [room(201, "0301"), room(202, "0302"), room(203, "0303")] },
  { floor: "5", list: [room(209, "0501"), room(210, "0502")] },
];

describe("the save body", () => {
  const values = { title: "标题", content: "内容", isRoom: 1 };
  const rooms = [room(202, "0302")];
  it.each<[string, Parameters<typeof noticeSaveBody>[0], string]>([
    [
      "a new one to some rooms",
      { values, rooms, userId: "staff-1", storeId: 1001 },
      '{"user_id":"staff-1","store_id":1001,"title":"标题","content":"内容","is_release":0,"room_info":[{"id":202,"mac":"m202","room_code":"0302"}]}',
    ],
    [
      "an edit to all rooms, whatever was ticked",
      { values: { ...values, isRoom: 0 }, rooms, userId: "staff-1", storeId: 1001, id: 41 },
      '{"user_id":"staff-1","store_id":1001,"title":"标题","content":"内容","is_release":0,"room_info":"all","id":41}',
    ],
  ])("of %s has its members in order", (_case, input, json) => expect(JSON.stringify(noticeSaveBody(input))).toBe(json));
});

const NOTICES = [
  { id: 44, title: "圣诞晚宴预订", content: "接受预订", is_release: 0, is_enable: 1 },
  { id: 43, title: "五楼安静提示", content: "请保持安静", is_release: 0, is_enable: 1 },
  { id: 42, title: "泳池维护通知", content: "暂停开放", is_release: 1, is_enable: 0 },
  { id: 41, title: "早餐时间调整", content: "7:00-10:00", is_release: 1, is_enable: 1 },
];
const DETAILS: Record<string, object> = {
  "id=43": { title: "五楼安静提示", content: "请保持安静", room_detail: "0302,0501", room_info: [{ room_id: 202 }, { room_id: 209 }, { room_id: 999 }] },
  "id=44": { title: "圣诞晚宴预订", content: "接受预订", room_detail: "all", room_info: [] },
};

function renderPage(routes: Record<string, ServiceRoute> = {}) {
  const service = installFakeService({
    "GET /app/noticeList": () => ok({ data: NOTICES, total: 4 }),
    "GET /app/store_room_list": () => ok(FLOORS),
    "GET /app/noticeDetail": ({ query }) => (DETAILS[query] ? ok(DETAILS[query]) : envelope(404, "公告不存在")),
    "POST /app/addNotice": () => ok(null, "添加成功"),
    "PUT /app/updateNotice": () => ok(null, "修改成功"),
    "PUT /app/releaseNotice": () => ok(null, "发布成功"),
    "PUT /app/offNotice": () => ok(null, "下架成功"),
    ...routes,
  });
  render(<AnnouncementPush />);
  return service;
}

const table = () => document.querySelector(".notice_table_h") as HTMLElement;
const rowOf = (title: string) => within(table()).getByText(title).closest(".semi-table-row") as HTMLElement;
const ticked = () =>
  [...openDialog().querySelectorAll(".floor_room_picker .semi-checkbox-checked")].map((n) => n.textContent).filter((t) => t !== "全选");

/** Presses the editor's "确定". */
async function save() {
  await act(async () => {
    fireEvent.click(within(openDialog()).getByText("确定"));
  });
}

async function typeIn(placeholder: string, text: string) {
  const field = within(openDialog()).getByPlaceholderText(placeholder);
  fireEvent.change(field, { target: { value: text } });
  fireEvent.blur(field);
}

/** Opens the editor for a new announcement once the list is in, and fills it for all rooms. */
async function fillNewNoticeForAllRooms() {
  await screen.findByText("早餐时间调整");
  fireEvent.click(screen.getByText("发布公告"));
  await waitFor(openDialog);
  await typeIn("请输入公告标题", "停水通知");
  await typeIn("请输入公告内容", "明日停水。");
  fireEvent.click(within(openDialog()).getByText("全部房间"));
}

describe("the page against a fake service", () => {
  beforeEach(() => {
    globalVar.pageRows = 10;
    localStorage.setItem("userInfo", JSON.stringify({ user_info: { store_id: 1001, uuid: "staff-7f3a9c21" } }));
  });
  afterEach(() => Toast.destroyAll());

  it("shows title, state, content and what each row offers", async () => {
    renderPage();
    await screen.findByText("早餐时间调整");
    expect(tableRows(table())).toEqual([
      ["圣诞晚宴预订", "待发布", " 接受预订", "编辑发布"],
      ["五楼安静提示", "待发布", " 请保持安静", "编辑发布"],
      ["泳池维护通知", "已下架", " 暂停开放", "----------"],
      ["早餐时间调整", "发布中", " 7:00-10:00", "编辑下架"],
    ]);
  });

  it.each<[string, string, string, string, string]>([
    ["发布", "圣诞晚宴预订", "确定是否要发布该公告？", "/app/releaseNotice", "发布成功"],
    ["下架", "早餐时间调整", "确定是否要下架该公告？", "/app/offNotice", "下架成功"],
  ])("%s asks first: dismissed it warns; confirmed it sends the id, toasts and reloads", async (button, title, question, route, message) => {
    const service = renderPage();
    await screen.findByText(title);
    fireEvent.click(within(rowOf(title)).getByText(button));
    let popup = await waitFor(popconfirm);
    expect(within(popup).getByText(question)).toBeInTheDocument();
    expect(within(popup).getByText("此修改将不可逆")).toBeInTheDocument();
    fireEvent.click(within(popup).getByText("取消"));
    await waitFor(() => expect(toasts()).toContain("已取消！"));
    expect(service.of("PUT", route)).toEqual([]);

    fireEvent.click(within(rowOf(title)).getByText(button));
    popup = await waitFor(popconfirm);
    await act(async () => {
      fireEvent.click(within(popup).getByText("确定"));
    });
    await waitFor(() => expect(toasts()).toContain(message));
    expect(service.of("PUT", route).map((r) => r.body)).toEqual([{ id: NOTICES.find((n) => n.title === title)?.id }]);
    await waitFor(() => expect(service.of("GET", "/app/noticeList")).toHaveLength(2));
  });

  it("creates one for some rooms: the form's rules, then the body in order; a second creation starts empty", async () => {
    const service = renderPage();
    await screen.findByText("早餐时间调整");
    fireEvent.click(screen.getByText("发布公告"));
    await waitFor(() => expect(within(openDialog()).getByText("创建公告")).toBeInTheDocument());
    expect(openDialog().closest(".semi-modal")).toHaveStyle({ width: "65%" });

    fireEvent.blur(within(openDialog()).getByPlaceholderText("请输入公告标题"));
    expect(await within(openDialog()).findByText("请输入公告标题")).toBeInTheDocument();
    await typeIn("请输入公告标题", "停水通知");
    await typeIn("请输入公告内容", "明日 9:00-11:00 停水。");
    await save();
    await waitFor(() => expect(toasts()).toContain("请选择房间号"));
    expect(service.of("POST", "/app/addNotice")).toEqual([]);

    await waitFor(() => expect(within(openDialog()).getByText("5楼")).toBeInTheDocument());
    fireEvent.click(within(openDialog()).getByText("5楼"));
    fireEvent.click(within(openDialog()).getByText("0502"));
    fireEvent.click(within(openDialog()).getAllByText("全选")[0]);
    await save();
    await waitFor(() => expect(service.of("POST", "/app/addNotice")).toHaveLength(1));
    expect(JSON.stringify(service.of("POST", "/app/addNotice")[0].body)).toBe(
      JSON.stringify({
        user_id: "staff-7f3a9c21",
        store_id: 1001,
        title: "停水通知",
        content: "明日 9:00-11:00 停水。",
        is_release: 0,
        room_info: [room(201, "0301"), room(202, "0302"), room(203, "0303"), room(210, "0502")],
      }),
    );
    await waitFor(() => expect(toasts()).toContain("添加成功"));
    await waitFor(() => expect(noDialog()).toBe(true));
    await waitFor(() => expect(service.of("GET", "/app/noticeList")).toHaveLength(2));

    fireEvent.click(screen.getByText("发布公告"));
    await waitFor(() => expect(within(openDialog()).getByPlaceholderText("请输入公告标题")).toHaveValue(""));
    await waitFor(() => expect(within(openDialog()).getByText("5楼")).toBeInTheDocument());
    fireEvent.click(within(openDialog()).getByText("5楼"));
    expect(ticked()).toEqual([]);
  });

  it("an edit opens with the stored rooms of the floor list ticked and, changing one floor, keeps the others", async () => {
    const service = renderPage();
    await screen.findByText("五楼安静提示");
    fireEvent.click(within(rowOf("五楼安静提示")).getByText("编辑"));
    await waitFor(() => expect(within(openDialog()).getByText("编辑公告")).toBeInTheDocument());
    expect(within(openDialog()).getByPlaceholderText("请输入公告标题")).toHaveValue("五楼安静提示");
    fireEvent.click(within(openDialog()).getByText("3楼"));
    fireEvent.click(within(openDialog()).getByText("5楼"));
    expect(ticked()).toEqual(["0302", "0501"]);

    fireEvent.click(within(openDialog()).getByText("0303"));
    await save();
    await waitFor(() => expect(service.of("PUT", "/app/updateNotice")).toHaveLength(1));
    const body = service.of("PUT", "/app/updateNotice")[0].body as { room_info: { id: number }[]; id: number; is_release: number };
    expect(body.room_info.map((r) => r.id)).toEqual([202, 203, 209]);
    expect([body.id, body.is_release]).toEqual([43, 0]);
    expect(Object.keys(body)).toEqual(["user_id", "store_id", "title", "content", "is_release", "room_info", "id"]);
    await waitFor(() => expect(toasts()).toContain("修改成功"));
  });

  it("an edit of one for all rooms opens on 全部房间 without pickers and saves \"all\"", async () => {
    const service = renderPage();
    await screen.findByText("圣诞晚宴预订");
    fireEvent.click(within(rowOf("圣诞晚宴预订")).getByText("编辑"));
    await waitFor(() => expect(within(openDialog()).getByText("编辑公告")).toBeInTheDocument());
    expect(openDialog().querySelector(".semi-radio-checked")?.textContent).toBe("全部房间");
    expect(openDialog().querySelectorAll(".floor_room_picker")).toHaveLength(0);
    await save();
    await waitFor(() => expect(service.of("PUT", "/app/updateNotice")).toHaveLength(1));
    expect(service.of("PUT", "/app/updateNotice")[0].body).toMatchObject({ room_info: "all", id: 44 });
  });

  it("a failed save shows the service's message and keeps the editor open with what was typed", async () => {
    const service = renderPage({ "POST /app/addNotice": () => envelope(50010, "标题含有敏感词") });
    await fillNewNoticeForAllRooms();
    await save();
    await waitFor(() => expect(toasts()).toContain("标题含有敏感词"));
    expect(service.of("POST", "/app/addNotice")[0].body).toMatchObject({ room_info: "all" });
    expect(within(openDialog()).getByPlaceholderText("请输入公告标题")).toHaveValue("停水通知");
    expect(within(openDialog()).getByPlaceholderText("请输入公告内容")).toHaveValue("明日停水。");
    expect(service.of("GET", "/app/noticeList")).toHaveLength(1);
  });

  it("two quick presses of the editor's 确定 save once", async () => {
    const answer = deferred<unknown>();
    const service = renderPage({ "POST /app/addNotice": () => answer.promise });
    await fillNewNoticeForAllRooms();
    await save();
    await save();
    await waitFor(() => expect(service.of("POST", "/app/addNotice")).toHaveLength(1));
    await act(async () => {
      answer.resolve(ok(null, "添加成功"));
      await answer.promise;
    });
    await waitFor(() => expect(toasts()).toContain("添加成功"));
    expect(service.of("POST", "/app/addNotice")).toHaveLength(1);
  });

  it("a failed detail load leaves the editor closed, and 编辑 opens it again", async () => {
    let detail: ServiceRoute = () => envelope(404, "公告不存在");
    const service = renderPage({ "GET /app/noticeDetail": (r) => detail(r) });
    await screen.findByText("五楼安静提示");
    fireEvent.click(within(rowOf("五楼安静提示")).getByText("编辑"));
    await waitFor(() => expect(toasts()).toContain("公告不存在"));
    expect(noDialog()).toBe(true);
    detail = () => ok(DETAILS["id=43"]);
    fireEvent.click(within(rowOf("五楼安静提示")).getByText("编辑"));
    await waitFor(() => expect(within(openDialog()).getByText("编辑公告")).toBeInTheDocument());
    expect(service.of("GET", "/app/noticeDetail")).toHaveLength(2);
  });

  it("takes no more than 500 characters of content, however they arrive", async () => {
    renderPage();
    await screen.findByText("早餐时间调整");
    fireEvent.click(screen.getByText("发布公告"));
    await waitFor(openDialog);
    const content = within(openDialog()).getByPlaceholderText("请输入公告内容");
    fireEvent.change(content, { target: { value: "字".repeat(499) + "😀" + "尾" } });
    expect((content as HTMLTextAreaElement).value).toBe("字".repeat(499) + "😀");
    expect(openDialog().textContent).toContain("500/500");
  });
});
