import { fireEvent, render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { PaginationBar } from "@/components/ListPage";

it("shows the total and the page it is given, and reports a chosen page", () => {
  const onPage = vi.fn();
  const onSize = vi.fn();
  const { container, rerender } = render(
    <PaginationBar totalValue={95} currentPage={1} pageSize={20} handPageChange={onPage} handPageSizeChange={onSize} />,
  );
  expect(screen.getByText("总条数：95")).toBeInTheDocument();
  fireEvent.click(screen.getByText("3"));
  expect(onPage).toHaveBeenCalledWith(3);
  // Controlled: the pager shows the page of the rows loaded, not the one clicked.
  expect(container.querySelector(".semi-page-item-active")?.textContent).toBe("1");
  rerender(<PaginationBar totalValue={95} currentPage={3} pageSize={20} handPageChange={onPage} handPageSizeChange={onSize} />);
  expect(container.querySelector(".semi-page-item-active")?.textContent).toBe("3");
  expect(onSize).not.toHaveBeenCalled();
  expect(screen.getByText("每页条数：20")).toBeInTheDocument();
});
