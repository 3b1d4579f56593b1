import { act, render, screen, waitFor } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router-dom";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { routes } from "@/router/routes";

// The table is under test here, not the pages: each page becomes a light stand-in carrying its
// name, so the result doesn't hang on how long the UI kits take to load. The main window's frame
// keeps its outlet and its move from "/" on to the pending page.
vi.mock("@/pages/Layout", async () => {
  const { Outlet, Navigate, useLocation } = await import("react-router-dom");
  function Layout() {
    const { pathname } = useLocation();
    return (
      <div data-page="Layout">
        {pathname === "/" ? <Navigate to="/pendingProcessing" replace /> : <Outlet />}
      </div>
    );
  }
  return { default: Layout };
});
vi.mock("@/pages/CheckOutDetails", async () => {
  const { useParams } = await import("react-router-dom");
  function CheckOutDetails() {
    const { id } = useParams();
    return <div data-page="CheckOutDetails">CheckOutDetails {id}</div>;
  }
  return { default: CheckOutDetails };
});
function stub(name: string) {
  return { default: () => <div data-page={name}>{name}</div> };
}
vi.mock("@/pages/Login", () => stub("Login"));
vi.mock("@/pages/PendingProcessing", () => stub("PendingProcessing"));
vi.mock("@/pages/CheckIn", () => stub("CheckIn"));
vi.mock("@/pages/CustomerService", () => stub("CustomerService"));
vi.mock("@/pages/CheckOutReminder", () => stub("CheckOutReminder"));
vi.mock("@/pages/Settings", () => stub("Settings"));
vi.mock("@/pages/SendCheckOut", () => stub("SendCheckOut"));
vi.mock("@/pages/AnnouncementPush", () => stub("AnnouncementPush"));
vi.mock("@/pages/GuestRoomComplaints", () => stub("GuestRoomComplaints"));
vi.mock("@/pages/Floating", () => stub("Floating"));
vi.mock("@/pages/Upgrade", () => stub("Upgrade"));

function open(path: string) {
  const router = createMemoryRouter(routes, { initialEntries: [path] });
  render(<RouterProvider router={router} />, { legacyRoot: true });
  return router;
}

function shownPages(): string[] {
  return Array.from(document.querySelectorAll("[data-page]")).map((e) => e.getAttribute("data-page") ?? "");
}

beforeEach(() => {
  // The router reports unmatched paths on the console; keep test output readable.
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

describe("route table", () => {
  it.each([
    ["/login", ["Login"]],
    ["/pendingProcessing", ["Layout", "PendingProcessing"]],
    ["/checkIn", ["Layout", "CheckIn"]],
    ["/customerService", ["Layout", "CustomerService"]],
    ["/checkOutReminder", ["Layout", "CheckOutReminder"]],
    ["/set", ["Layout", "Settings"]],
    ["/checkOutReminder/sendCheckOut", ["Layout", "SendCheckOut"]],
    ["/checkOutReminder/checkOutDetails/7", ["Layout", "CheckOutDetails"]],
    ["/announcementPush", ["Layout", "AnnouncementPush"]],
    ["/guestRoomComplaints", ["Layout", "GuestRoomComplaints"]],
    ["/floating", ["Floating"]],
    ["/upgrade", ["Upgrade"]],
  ])("%s shows %j", async (path, pages) => {
    const router = open(path);
    await waitFor(() => expect(shownPages()).toEqual(pages));
    expect(router.state.location.pathname).toBe(path);
  });

  it("sends the bare main window on to the pending page", async () => {
    const router = open("/");
    await screen.findByText("PendingProcessing");
    expect(router.state.location.pathname).toBe("/pendingProcessing");
    expect(shownPages()).toEqual(["Layout", "PendingProcessing"]);
  });

  it("gives the reminder details page the id from its path", async () => {
    open("/checkOutReminder/checkOutDetails/7");
    expect(await screen.findByText("CheckOutDetails 7")).toBeInTheDocument();
    expect(routeIdOf("/checkOutReminder/checkOutDetails/7")).toBe("checkOutDetails");
  });

  it.each([
    "/nowhere",
    "/checkOutReminder/checkOutDetails",
    "/checkOutReminder/checkOutDetails/7/extra",
    "/pendingProcessing/more",
  ])("%s shows the router's not-found screen", async (path) => {
    open(path);
    expect(await screen.findByText("404 Not Found")).toBeInTheDocument();
    expect(shownPages()).toEqual([]);
  });

  it("shows no spinner in the two small windows while their page loads", async () => {
    for (const [path, page] of [
      ["/floating", "Floating"],
      ["/upgrade", "Upgrade"],
    ]) {
      const { unmount } = render(
        <RouterProvider router={createMemoryRouter(routes, { initialEntries: [path] })} />,
        { legacyRoot: true },
      );
      expect(screen.queryByTestId("route-loading")).toBeNull();
      await waitFor(() => expect(shownPages()).toEqual([page]));
      expect(screen.queryByTestId("route-loading")).toBeNull();
      act(() => unmount());
    }
  });
});

function routeIdOf(path: string): string | undefined {
  const router = createMemoryRouter(routes, { initialEntries: [path] });
  const matches = router.state.matches;
  return matches[matches.length - 1]?.route.id;
}
