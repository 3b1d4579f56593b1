// The rooms chosen with one FloorRoomPicker per floor. Each picker reports its floor's ids; the
// page keeps them by the picker's place in the floor list and, when it saves, turns the union
// into RoomRef records afresh: floor by floor, room by room in the order of the room list.
import type { FloorRooms, RoomRef } from "@/api/types";

export type RoomId = RoomRef["id"];

/** The query of the room list that every picker page sends. */
export const ROOM_LIST_QUERY = { limit: "all", is_device: 1, is_group_floor: 1 } as const;

/** The floors of a room-list answer; anything else reads as no floors. */
export function floorsOf(data: unknown): FloorRooms[] {
  return Array.isArray(data) ? data.filter((f): f is FloorRooms => f !== null && typeof f === "object" && Array.isArray(f.list)) : [];
}

/** The chosen rooms as the service takes them: {id, mac, room_code} of every room of `floors`
 *  whose id is chosen (as number or text), in list order, each room once. Ids not in the floor
 *  list are left out. */
export function collectRooms(floors: readonly FloorRooms[], chosen: Iterable<RoomId>): RoomRef[] {
  const ids = new Set([...chosen].map(String));
  const taken = new Set<string>();
  const rooms: RoomRef[] = [];
  for (const floor of floors) {
    for (const { id, mac, room_code } of floor.list) {
      const key = String(id);
      if (!ids.has(key) || taken.has(key)) continue;
      taken.add(key);
      rooms.push({ id, mac, room_code });
    }
  }
  return rooms;
}

/** The rooms of `floor` among `ids`, as the floor list gives their ids, in list order (a
 *  picker's preselection). An id matches as number or text: 205 and "205" are one room. */
export function idsOnFloor(floor: FloorRooms, ids: readonly RoomId[]): RoomId[] {
  const wanted = new Set(ids.map(String));
  return floor.list.filter((r) => wanted.has(String(r.id))).map((r) => r.id);
}

/** The selection of a page's pickers, one part per picker. */
export class RoomChoice {
  private readonly parts = new Map<number, RoomId[]>();

  /** A picker's change: its part becomes `ids`. */
  set(picker: number, ids: readonly RoomId[]): void {
    this.parts.set(picker, [...ids]);
  }

  /** Nothing chosen. */
  clear(): void {
    this.parts.clear();
  }

  /** Starts from `ids`: each floor's part is the ids found among its rooms. */
  preset(floors: readonly FloorRooms[], ids: readonly RoomId[]): void {
    this.parts.clear();
    floors.forEach((floor, i) => this.parts.set(i, idsOnFloor(floor, ids)));
  }

  /** The union of every picker's part. */
  ids(): RoomId[] {
    return [...new Set([...this.parts.values()].flat())];
  }

  /** The chosen rooms, collected afresh from the floor list. */
  rooms(floors: readonly FloorRooms[]): RoomRef[] {
    return collectRooms(floors, this.ids());
  }
}
