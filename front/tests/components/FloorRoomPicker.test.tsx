import { fireEvent, render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import FloorRoomPicker from "@/components/FloorRoomPicker";

const rooms = [
  { id: 11, mac: "m11", room_code: "101" },
  { id: 12, mac: "m12", room_code: "102" },
  { id: 13, mac: "m13", room_code: "103" },
];

function selectAll(): HTMLElement {
  return screen.getByText("全选").closest(".semi-checkbox") as HTMLElement;
}
const state = (el: HTMLElement) =>
  el.classList.contains("semi-checkbox-indeterminate") ? "indeterminate" : el.classList.contains("semi-checkbox-checked") ? "checked" : "clear";

it.each<[string, string, number[] | undefined, typeof rooms]>([
  ["every room given", "checked", [11, 12, 13], rooms],
  ["some rooms given", "indeterminate", [12], rooms],
  ["none given", "clear", undefined, rooms],
  ["an empty list given", "clear", [], rooms],
  ["more ids than rooms", "clear", [11, 12, 13, 14], rooms],
  ["a floor without rooms", "clear", [], []],
])("全选 at creation with %s is %s", (_case, expected, roomId, roomList) => {
  render(<FloorRoomPicker floor="1" roomList={roomList} roomId={roomId} roomAllList={() => undefined} />);
  expect(screen.getByText("1楼")).toBeInTheDocument();
  expect(state(selectAll())).toBe(expected);
});

it("is collapsed at first; choosing the remaining rooms one by one makes 全选 checked", () => {
  const report = vi.fn();
  const { container } = render(<FloorRoomPicker floor="3" roomList={rooms} roomId={[11]} roomAllList={report} />);
  expect(screen.queryByText("102")).toBeNull();
  fireEvent.click(screen.getByText("3楼"));
  fireEvent.click(screen.getByText("102"));
  expect(report).toHaveBeenLastCalledWith([11, 12]);
  expect(state(selectAll())).toBe("indeterminate");
  fireEvent.click(screen.getByText("103"));
  expect(report).toHaveBeenLastCalledWith([11, 12, 13]);
  expect(state(selectAll())).toBe("checked");
  expect(container.querySelector(".floor_room_picker")).toHaveStyle({ marginLeft: "50px" });
});

it("全选 chooses every room of the floor, and clearing it chooses none, without opening the panel", () => {
  const report = vi.fn();
  render(<FloorRoomPicker floor="2" roomList={rooms} roomId={[12]} roomAllList={report} />);
  fireEvent.click(screen.getByText("全选"));
  expect(report).toHaveBeenLastCalledWith([11, 12, 13]);
  expect(state(selectAll())).toBe("checked");
  expect(screen.queryByText("101")).toBeNull();
  fireEvent.click(screen.getByText("全选"));
  expect(report).toHaveBeenLastCalledWith([]);
  expect(state(selectAll())).toBe("clear");
});

it("reads roomId only at creation", () => {
  const { rerender } = render(<FloorRoomPicker floor="1" roomList={rooms} roomId={[11]} roomAllList={() => undefined} />);
  rerender(<FloorRoomPicker floor="1" roomList={rooms} roomId={[11, 12, 13]} roomAllList={() => undefined} />);
  expect(state(selectAll())).toBe("indeterminate");
});
