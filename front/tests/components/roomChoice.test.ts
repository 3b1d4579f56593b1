import { describe, expect, it } from "vitest";
import type { FloorRooms } from "@/api/types";
import { collectRooms, floorsOf, idsOnFloor, RoomChoice } from "@/components/FloorRoomPicker/roomChoice";

const room = (id: number, code: string) => ({ id, mac: `m${id}`, room_code: code });
const FLOORS: FloorRooms[] = [
  { floor: "3", list: [room(201, "0301"), room(202, "0302"), room(203, "0303")] },
  { floor: "5", list: [room(209, "0501"), room(210, "0502")] },
];

describe("rooms collected for sending", () => {
  it.each<[string, (number | string)[], string[]]>([
    ["chosen in reverse order: list order", [210, 203, 201], ["0301", "0303", "0502"]],
    ["a whole floor", [209, 210], ["0501", "0502"]],
    ["an id twice: once", [202, 202], ["0302"]],
    ["an id of no listed room: left out", [999, 202], ["0302"]],
    ["an id as text", ["209"], ["0501"]],
    ["nothing", [], []],
  ])("%s", (_case, ids, codes) => {
    expect(collectRooms(FLOORS, ids).map((r) => r.room_code)).toEqual(codes);
  });

  it("sends each room as exactly {id, mac, room_code}", () => {
    const listed = { ...room(201, "0301"), floor_id: 3 };
    const floors: FloorRooms[] = [{ floor: "3", list: [listed] }];
    expect(JSON.stringify(collectRooms(floors, [201]))).toBe('[{"id":201,"mac":"m201","room_code":"0301"}]');
  });

  it("reads a room list answer that is not a list as no floors", () => {
    expect(floorsOf(null)).toEqual([]);
    expect(floorsOf({ floor: "3" })).toEqual([]);
    expect(floorsOf([{ floor: "3", list: [] }, { floor: "4" }])).toEqual([{ floor: "3", list: [] }]);
  });
});

describe("the selection of a page's pickers", () => {
  it("keeps one part per picker: a change replaces that picker's part only", () => {
    const choice = new RoomChoice();
    choice.set(0, [201, 202]);
    choice.set(1, [210]);
    choice.set(0, [203]);
    expect(choice.rooms(FLOORS).map((r) => r.room_code)).toEqual(["0303", "0502"]);
    choice.clear();
    expect(choice.rooms(FLOORS)).toEqual([]);
  });

  it("starts an edit from the stored rooms found in the floor list, and changing one floor keeps the others", () => {
    const choice = new RoomChoice();
    choice.preset(FLOORS, [202, "210", 777]);
    expect(choice.rooms(FLOORS).map((r) => r.room_code)).toEqual(["0302", "0502"]);
    choice.set(0, [201]);
    expect(choice.rooms(FLOORS).map((r) => r.room_code)).toEqual(["0301", "0502"]);
  });

  it("gives each picker the preselected rooms of its floor, as the floor list spells the ids", () => {
    expect(idsOnFloor(FLOORS[0], [203, "201", 210])).toEqual([201, 203]);
    expect(idsOnFloor(FLOORS[1], [203])).toEqual([]);
  });
});
