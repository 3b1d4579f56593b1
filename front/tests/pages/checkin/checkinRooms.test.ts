import { expect, it } from "vitest";
import type { FloorRooms } from "@/api/types";
import { collectRooms } from "@/pages/CheckIn/checkins/checkinRooms";

const floors: FloorRooms[] = [
  { floor: "1", list: [
    { id: 101, mac: "m101", room_code: "101" },
    { id: 102, mac: "m102", room_code: "102" },
    { id: 103, mac: "m103", room_code: "103" },
  ] },
  { floor: "2", list: [] },
  { floor: "3", list: [
    { id: 305, mac: "m305", room_code: "305" },
    { id: 306, mac: "m306", room_code: "306" },
  ] },
];
const ref = (id: number) => ({ id, mac: `m${id}`, room_code: String(id) });

it.each<[string, [number, (number | string)[]][], number[]]>([
  ["floor order, then room order, whatever the order of ticking", [[2, [305]], [0, [102, 101]]], [101, 102, 305]],
  ["rooms ticked off again are not sent", [[0, [101]], [0, []]], []],
  ["nothing chosen", [], []],
  ["a whole floor", [[2, [306, 305]]], [305, 306]],
  ["ids the service gave as text match numeric ones", [[0, ["103"]]], [103]],
  ["an id reported twice is listed once", [[0, [101]], [2, [101]]], [101]],
  ["an id of no room is dropped", [[0, [999]]], []],
])("%s", (_case, reports, expected) => {
  const chosen = new Map<number, (number | string)[]>();
  for (const [position, ids] of reports) chosen.set(position, ids);
  expect(collectRooms(floors, chosen)).toEqual(expected.map(ref));
});

it("sends only id, mac and room_code of each room", () => {
  const extra: FloorRooms[] = [{ floor: 1, list: [{ id: 7, mac: "m7", room_code: "0107", floor: 1 } as never] }];
  expect(collectRooms(extra, new Map([[0, [7]]]))).toStrictEqual([{ id: 7, mac: "m7", room_code: "0107" }]);
});
