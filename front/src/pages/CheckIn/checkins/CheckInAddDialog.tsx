// "新增": a unit's guests into rooms until a check-out date.
import { useCallback, useEffect, useRef, useState } from "react";
import { Form, Modal, Toast } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { getStoreRoomList, getVipList, setCheckin, showError } from "@/api";
import type { FloorRooms, VipOption } from "@/api/types";
import FloorRoomPicker, { type RoomId } from "@/components/FloorRoomPicker";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { formatDate } from "@/utils/dateFormat";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { collectRooms } from "./checkinRooms";

export interface CheckInAddDialogProps {
  visible: boolean;
  /** Tells the list to close the dialog. */
  disabledModule: () => void;
  /** Reloads the list. */
  init: () => void;
}

interface CheckInValues {
  vip_customer_id?: VipOption["vip_customer_id"];
  time?: Date;
}

export default function CheckInAddDialog({ visible, disabledModule, init }: CheckInAddDialogProps) {
  const [floors, setFloors] = useState<FloorRooms[]>([]);
  const [units, setUnits] = useState<{ value: VipOption["vip_customer_id"]; label: string }[]>([]);
  const [opening, setOpening] = useState(0);
  // The ids each picker reported in this opening, by the picker's position.
  const chosen = useRef(new Map<number, RoomId[]>());
  const formApi = useRef<FormApi<CheckInValues> | null>(null);
  const floorLoads = useRef(new LatestLoad());
  const unitLoads = useRef(new LatestLoad());
  const lock = useSubmitLock();

  // A failed list load shows nothing and keeps the previous list.
  const loadLists = useCallback(() => {
    const floorsLatest = floorLoads.current.begin();
    getStoreRoomList({ limit: "all", is_device: 1, is_group_floor: 1 }).then(
      ({ data }) => {
        if (floorsLatest() && Array.isArray(data)) setFloors(data);
      },
      () => undefined,
    );
    const unitsLatest = unitLoads.current.begin();
    getVipList({ store_id: storedStoreId() }).then(
      ({ data }) => {
        if (unitsLatest() && Array.isArray(data)) {
          setUnits(data.map((u) => ({ value: u.vip_customer_id, label: u.vip_customer_name })));
        }
      },
      () => undefined,
    );
  }, []);

  // Once when the page opens (still hidden)...
  useEffect(() => loadLists(), [loadLists]);
  // ...and again at each opening, with a fresh form and no room chosen. Closing loads nothing.
  useEffect(() => {
    if (!visible) return;
    chosen.current = new Map();
    setOpening((n) => n + 1);
    loadLists();
  }, [visible, loadLists]);

  const confirm = () => {
    const api = formApi.current;
    if (!api) return;
    api.validate().then(
      (values) => {
        const rooms = collectRooms(floors, chosen.current);
        if (rooms.length === 0) {
          Toast.warning("请选择房间号");
          return;
        }
        void lock
          .run(async () => {
            const { message } = await setCheckin({
              store_id: storedStoreId(),
              end_time: formatDate(values.time),
              vip_customer_id: values.vip_customer_id ?? "",
              room_id: rooms,
            });
            disabledModule();
            init();
            Toast.success(message);
          })
          .catch(showError);
      },
      () => undefined,
    );
  };

  return (
    <Modal
      title="新增"
      visible={visible}
      width="65%"
      maskClosable={false}
      closeOnEsc
      onOk={confirm}
      onCancel={disabledModule}
      confirmLoading={lock.locked}
      className="checkin_add_dialog"
    >
      {visible && (
        <Form<CheckInValues>
          key={opening}
          labelPosition="left"
          getFormApi={(api) => {
            formApi.current = api;
          }}
        >
          <Form.Select
            field="vip_customer_id"
            label="协议单位"
            placeholder="请选择协议单位"
            showClear
            optionList={units}
            style={{ width: 250 }}
            rules={[{ required: true, message: "请输入单位名称" }]}
          />
          <div className="checkin_rooms" style={{ height: "38vh", overflowX: "hidden", overflowY: "scroll" }}>
            {floors.map((floor, position) => (
              <FloorRoomPicker
                key={`${opening}-${position}`}
                floor={floor.floor}
                roomList={floor.list ?? []}
                roomAllList={(ids) => {
                  chosen.current.set(position, ids);
                }}
              />
            ))}
          </div>
          <Form.DatePicker
            field="time"
            label="退房日期"
            type="date"
            style={{ width: 250 }}
            rules={[{ required: true, message: "请选择退房日期" }]}
          />
        </Form>
      )}
    </Modal>
  );
}
