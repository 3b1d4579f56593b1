import { act, render, screen } from "@testing-library/react";
import { createMemoryRouter, Outlet, RouterProvider } from "react-router-dom";
import { expect, it, vi } from "vitest";

// The real frame pulls in both UI kits, whose cold import can outlast any wait below; this test
// is about the route fallback, so a bare frame stands in for it (still loaded on first use).
vi.mock("@/pages/Layout", () => ({
  default: () => (
    <div data-page="Layout">
      <Outlet />
    </div>
  ),
}));

// The check-in page is a real page with the kits as well: a bare one stands in, whose code still
// takes a moment to arrive, as a page's chunk does.
vi.mock("@/pages/CheckIn", async () => {
  await new Promise((resolve) => setTimeout(resolve, 100));
  return { default: () => <div data-page="CheckIn">CheckIn</div> };
});

// So is the pending page, whose content also needs a logged-in window.
vi.mock("@/pages/PendingProcessing", async () => {
  await new Promise((resolve) => setTimeout(resolve, 100));
  return { default: () => <div data-page="PendingProcessing">PendingProcessing</div> };
});

// Each test file gets fresh modules, so no lazy page has been loaded before this test runs.
it("shows the fallback for a lazily loaded page on its first visit only", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  const { routes } = await import("@/router/routes");
  const router = createMemoryRouter(routes, { initialEntries: ["/pendingProcessing"] });
  render(<RouterProvider router={router} />, { legacyRoot: true });

  const loading = () => screen.queryByTestId("route-loading");
  expect(loading()).not.toBeNull();
  await screen.findByText("PendingProcessing");
  expect(loading()).toBeNull();

  // First visit of another page: the fallback shows in the content area until its code is in.
  await act(() => router.navigate("/checkIn"));
  expect(loading()).not.toBeNull();
  expect(document.querySelector('[data-page="Layout"]')).not.toBeNull();
  await screen.findByText("CheckIn");
  expect(loading()).toBeNull();

  // Later visits render at once.
  for (const [path, page] of [
    ["/pendingProcessing", "PendingProcessing"],
    ["/checkIn", "CheckIn"],
  ]) {
    await act(() => router.navigate(path));
    expect(loading()).toBeNull();
    expect(screen.getByText(page)).toBeInTheDocument();
  }
});
