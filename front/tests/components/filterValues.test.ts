import { expect, it } from "vitest";
import { filterValues } from "@/components/ListPage";

const start = new Date(2024, 2, 1, 0, 0);
const end = new Date(2024, 2, 3, 0, 0);

it.each<[string, Record<string, unknown>, "unix" | "text" | undefined, Record<string, unknown>]>([
  ["empty fields send nothing", { room_code: "", event_type: undefined, is_handle: null, time: [] }, "unix", {}],
  ["0 is a value", { event_type: 0, is_handle: 2 }, "unix", { event_type: 0, is_handle: 2 }],
  ["a range as Unix seconds, start first", { time: [start, end] }, "unix", { time: [start.getTime() / 1000, end.getTime() / 1000] }],
  ["a range as texts", { time: [start, end] }, "text", { time: ["2024-03-01 00:00", "2024-03-03 00:00"] }],
  ["ends already converted stay", { time: [1709251200, "2024-03-03 00:00"] }, "unix", { time: [1709251200, "2024-03-03 00:00"] }],
])("%s", (_case, values, timeAs, expected) => {
  expect(filterValues(values, timeAs)).toEqual(expected);
});

it("converting twice changes nothing", () => {
  const once = filterValues({ room_code: "101", time: [start, end] }, "unix");
  expect(filterValues(once, "unix")).toEqual(once);
});
