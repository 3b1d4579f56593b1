import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { runInAction } from "mobx";
import { createMemoryRouter, RouterProvider } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "@test-support/fakeHost";
import Layout from "@/pages/Layout";
import ComplaintMenuLabel from "@/pages/Layout/ComplaintMenuLabel";
import PendingMenuLabel from "@/pages/Layout/PendingMenuLabel";
import { complaintStore, type Complaint } from "@/store/complaint";
import { roomEventStore } from "@/store/room";

const CHILD_PATHS = [
  "/pendingProcessing",
  "/checkIn",
  "/customerService",
  "/checkOutReminder",
  "/set",
  "/checkOutReminder/sendCheckOut",
  "/checkOutReminder/checkOutDetails/:id",
  "/announcementPush",
  "/guestRoomComplaints",
];

let host: FakeHost;

function open(path: string) {
  const router = createMemoryRouter(
    [
      {
        path: "/",
        element: <Layout />,
        children: CHILD_PATHS.map((p) => ({ path: p, element: <div data-testid="child">{p}</div> })),
      },
    ],
    { initialEntries: [path] },
  );
  const { unmount } = render(<RouterProvider router={router} />);
  return Object.assign(router, { unmount });
}

function selectedEntries(): string[] {
  return Array.from(document.querySelectorAll(".ant-menu-item-selected")).map((e) => e.textContent ?? "");
}

function setLogin(value: string | null) {
  if (value === null) localStorage.removeItem("userInfo");
  else localStorage.setItem("userInfo", value);
}

beforeEach(() => {
  host = installFakeHost({ label: "layout", windows: ["small"] });
});

afterEach(() => {
  localStorage.clear();
});

describe("Layout", () => {
  it("sends a window opened at / on to the pending page, highlighted", async () => {
    const router = open("/");
    expect(await screen.findByTestId("child")).toHaveTextContent("/pendingProcessing");
    expect(router.state.location.pathname).toBe("/pendingProcessing");
    expect(selectedEntries()).toEqual(["待处理"]);
  });

  it.each([
    ["kf", "/pendingProcessing"],
    ["kx", "/customerService"],
    ["", "/customerService"],
    [null, "/customerService"],
  ])("a floating event with payload %j opens %s", async (payload, path) => {
    const router = open("/checkIn");
    await waitFor(() => expect(host.listenerCount("floating")).toBe(1));
    act(() => host.emitFrom("small", "floating", payload));
    expect(router.state.location.pathname).toBe(path);
  });

  it("stops listening to the floating window when it goes away", async () => {
    const router = open("/checkIn");
    await waitFor(() => expect(host.listenerCount("floating")).toBe(1));
    router.unmount();
    await waitFor(() => expect(host.listenerCount("floating")).toBe(0));
  });

  it.each([
    ["/checkIn", ["入住办理"]],
    ["/set", []],
    ["/checkOutReminder/sendCheckOut", ["退房提醒"]],
    ["/checkOutReminder/checkOutDetails/7", ["退房提醒"]],
    ["/guestRoomComplaints", ["客房投诉"]],
  ])("on %s highlights %j", async (path, selected) => {
    open(path);
    await screen.findByTestId("child");
    expect(selectedEntries()).toEqual(selected);
  });

  it("navigates from the menu and the settings entry", async () => {
    const router = open("/checkIn");
    await screen.findByTestId("child");
    fireEvent.click(screen.getByText("公告推送"));
    expect(router.state.location.pathname).toBe("/announcementPush");
    fireEvent.click(screen.getByText("设置"));
    expect(router.state.location.pathname).toBe("/set");
    fireEvent.click(screen.getByText("客房投诉"));
    expect(router.state.location.pathname).toBe("/guestRoomComplaints");
  });

  it("marks the sidebar and the title bar as drag regions, not the window buttons", async () => {
    open("/set");
    await screen.findByTestId("child");
    expect(document.querySelector(".sidebar")).toHaveAttribute("data-kestrova-drag-region");
    expect(document.querySelector(".title_bar")).toHaveAttribute("data-kestrova-drag-region");
    expect(document.getElementById("win-hide")).not.toHaveAttribute("data-kestrova-drag-region");
  });

  it.each([
    [JSON.stringify({ user_info: { store_name: "ABCDEFGHIJKL" } }), "ABCDEFGHIJ"],
    [JSON.stringify({ user_info: { store_name: "湖畔花园国际大酒店滨江分店" } }), "湖畔花园国际大酒店滨"],
    [JSON.stringify({ user_info: { store_name: "云栖酒店" } }), "云栖酒店"],
    [null, ""],
    ["not json", ""],
  ])("stored login data %s shows the hotel name %j", async (stored, shown) => {
    setLogin(stored);
    open("/checkIn");
    await screen.findByTestId("child");
    expect(document.querySelector(".name")?.textContent).toBe(shown);
  });
});

describe("menu label dots", () => {
  const dotIn = (text: string) => screen.getByText(text).closest(".semi-badge")?.querySelector(".semi-badge-dot") ?? null;

  afterEach(() => {
    runInAction(() => {
      roomEventStore.allUnRead = 0;
      complaintStore.complainList = [];
    });
  });

  it.each([
    [0, false],
    [1, true],
    [-1, true],
  ])("pending count %i shows a dot: %s", (count, dot) => {
    runInAction(() => (roomEventStore.allUnRead = count));
    render(<PendingMenuLabel />);
    expect(dotIn("待处理") !== null).toBe(dot);
  });

  const row = (is_handle: unknown) => ({ id: 1, is_handle }) as unknown as Complaint;
  it.each([
    [[], false],
    [[row(1), row(2), row(3)], false],
    [[row("0")], false],
    [[row(1), row(0)], true],
  ])("complaints %j show a dot: %s", (rows, dot) => {
    runInAction(() => (complaintStore.complainList = rows));
    render(<ComplaintMenuLabel />);
    expect(dotIn("客房投诉") !== null).toBe(dot);
  });

  it("follows the stores as they change", () => {
    render(
      <>
        <PendingMenuLabel />
        <ComplaintMenuLabel />
      </>,
    );
    expect(dotIn("待处理")).toBeNull();
    expect(dotIn("客房投诉")).toBeNull();
    act(() =>
      runInAction(() => {
        roomEventStore.allUnRead = 3;
        complaintStore.complainList = [row(0)];
      }),
    );
    expect(dotIn("待处理")).not.toBeNull();
    expect(dotIn("客房投诉")).not.toBeNull();
    act(() => runInAction(() => (roomEventStore.allUnRead = 0)));
    expect(dotIn("待处理")).toBeNull();
  });
});
