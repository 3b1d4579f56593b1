import { useState } from "react";
import { Checkbox, CheckboxGroup, Collapse } from "@douyinfe/semi-ui";
import type { RoomRef } from "@/api/types";

export type RoomId = RoomRef["id"];

export interface FloorRoomPickerProps {
  /** The floor's label; the header reads it followed by "楼". */
  floor: string | number;
  /** The floor's rooms, in list order. */
  roomList: RoomRef[];
  /** Rooms chosen at creation; read only then, later changes are not applied. */
  roomId?: RoomId[];
  /** Called with the chosen ids of this floor after every change. */
  roomAllList: (ids: RoomId[]) => void;
}

/** "全选": checked when every room is chosen, indeterminate when some are, clear otherwise (also
 *  when more ids were given than the floor has rooms). */
export function selectAllState(rooms: number, chosen: number): { checked: boolean; indeterminate: boolean } {
  return {
    checked: rooms > 0 && chosen === rooms,
    indeterminate: chosen > 0 && chosen < rooms,
  };
}

/** One floor's rooms as checkboxes in a collapsible panel (closed at first) with "全选". */
export default function FloorRoomPicker({ floor, roomList, roomId, roomAllList }: FloorRoomPickerProps) {
  const [chosen, setChosen] = useState<RoomId[]>(() => [...(roomId ?? [])]);
  const all = selectAllState(roomList.length, chosen.length);

  const choose = (ids: RoomId[]) => {
    setChosen(ids);
    roomAllList(ids);
  };

  const selectAll = (
    <span onClick={(e) => e.stopPropagation()} style={{ marginRight: 10 }}>
      <Checkbox
        checked={all.checked}
        indeterminate={all.indeterminate}
        onChange={(e) => choose(e.target.checked ? roomList.map((r) => r.id) : [])}
      >
        全选
      </Checkbox>
    </span>
  );

  return (
    <div className="floor_room_picker" style={{ marginLeft: 50 }}>
      <Collapse expandIconPosition="right">
        <Collapse.Panel header={`${floor}楼`} itemKey={String(floor)} extra={selectAll}>
          <CheckboxGroup
            direction="horizontal"
            value={chosen}
            onChange={(ids) => choose(ids as RoomId[])}
            style={{ flexWrap: "wrap", margin: "10px 0" }}
          >
            {roomList.map((room) => (
              <Checkbox key={room.id} value={room.id}>
                {room.room_code}
              </Checkbox>
            ))}
          </CheckboxGroup>
        </Collapse.Panel>
      </Collapse>
    </div>
  );
}
