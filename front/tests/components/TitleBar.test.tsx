import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router-dom";
import { beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "@test-support/fakeHost";
import TitleBar from "@/components/TitleBar";
import maximizePicture from "@/components/TitleBar/images/maximize.svg";
import restorePicture from "@/components/TitleBar/images/restore.svg";

let host: FakeHost;

function open(entries: string[]) {
  const router = createMemoryRouter([{ path: "*", element: <TitleBar /> }], {
    initialEntries: entries,
    initialIndex: entries.length - 1,
  });
  render(<RouterProvider router={router} />);
  return router;
}

const button = (id: string) => document.getElementById(id) as HTMLElement;
const picture = (id: string) => button(id).querySelector("img")?.getAttribute("src");
const layout = () => host.windows.get("layout")!;

beforeEach(() => {
  host = installFakeHost({ label: "layout" });
});

describe("TitleBar", () => {
  it.each([
    ["/", false],
    ["/pendingProcessing", false],
    ["/checkIn", false],
    ["/customerService", false],
    ["/checkOutReminder", false],
    ["/announcementPush", false],
    ["/guestRoomComplaints", false],
    ["/set", true],
    ["/checkOutReminder/sendCheckOut", true],
    ["/checkOutReminder/checkOutDetails/7", true],
    ["/checkIn/", true],
    ["/checkin", true],
  ])("on %s shows the back button: %s", (path, shown) => {
    open([path]);
    const back = screen.getByText("返回").closest(".title_back") as HTMLElement;
    expect(back.style.display === "none").toBe(!shown);
    expect(document.querySelector(".title_bar")?.classList.contains("title_bar_sub")).toBe(shown);
  });

  it("goes back one step in the page history", () => {
    const router = open(["/pendingProcessing", "/checkOutReminder", "/checkOutReminder/sendCheckOut"]);
    fireEvent.click(screen.getByText("返回"));
    expect(router.state.location.pathname).toBe("/checkOutReminder");
  });

  it("keeps its own maximize state, whatever else happened to the window", async () => {
    open(["/pendingProcessing"]);
    expect(picture("win-maximize")).toBe(maximizePicture);

    fireEvent.click(button("win-maximize"));
    expect(picture("win-maximize")).toBe(restorePicture);
    await waitFor(() => expect(layout().maximized).toBe(true));

    // Restored by a double click on a drag region: the bar is not told.
    layout().maximized = false;
    fireEvent.click(button("win-maximize"));
    expect(picture("win-maximize")).toBe(maximizePicture);
    fireEvent.click(button("win-maximize"));
    expect(picture("win-maximize")).toBe(restorePicture);

    await waitFor(() =>
      expect(host.ops("window.")).toEqual(["window.maximize", "window.unmaximize", "window.maximize"]),
    );
  });

  it.each([
    ["最大化", 0],
    ["向下还原", 1],
    ["最大化", 2],
  ])("shows the tooltip %s after %i clicks", async (tip, clicks) => {
    open(["/pendingProcessing"]);
    for (let i = 0; i < clicks; i++) fireEvent.click(button("win-maximize"));
    fireEvent.mouseEnter(button("win-maximize"));
    expect(await screen.findByText(tip)).toBeInTheDocument();
  });

  it("swaps the picture even when the window refuses", async () => {
    host.failNext("window.maximize", "window not found: layout");
    open(["/pendingProcessing"]);
    fireEvent.click(button("win-maximize"));
    expect(picture("win-maximize")).toBe(restorePicture);
    await waitFor(() => expect(host.ops("window.")).toEqual(["window.maximize"]));
  });

  it("minimizes, and hides rather than closes", async () => {
    open(["/set"]);
    fireEvent.click(button("win-minimize"));
    fireEvent.click(button("win-hide"));
    await waitFor(() => expect(host.ops("window.")).toEqual(["window.minimize", "window.hide"]));
    expect(layout()).toMatchObject({ minimized: true, visible: false, closed: false });
  });
});
