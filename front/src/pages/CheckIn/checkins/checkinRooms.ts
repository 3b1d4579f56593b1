// The rooms of a check-in, collected afresh at each confirm.
import type { FloorRooms, RoomRef } from "@/api/types";
import type { RoomId } from "@/components/FloorRoomPicker";

/**
 * The chosen rooms as RoomRef records, floor by floor and room by room in the order of the room
 * list, whatever the order of ticking; each room once. `chosen` holds the ids each picker
 * reported, by the picker's position.
 */
export function collectRooms(floors: FloorRooms[], chosen: ReadonlyMap<number, readonly RoomId[]>): RoomRef[] {
  const ids = new Set<string>();
  for (const list of chosen.values()) for (const id of list) ids.add(String(id));
  const rooms: RoomRef[] = [];
  const listed = new Set<string>();
  for (const floor of floors) {
    for (const room of floor.list ?? []) {
      const key = String(room.id);
      if (!ids.has(key) || listed.has(key)) continue;
      listed.add(key);
      rooms.push({ id: room.id, mac: room.mac, room_code: room.room_code });
    }
  }
  return rooms;
}
