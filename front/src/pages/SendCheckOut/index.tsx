// Sending a check-out reminder: some rooms (by floor) or all rooms, and a send time at least five
// minutes ahead.
import { useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Button, Form, Modal, Toast } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { addRemind, getStoreRoomList, showError } from "@/api";
import type { FloorRooms } from "@/api/types";
import FloorRoomPicker from "@/components/FloorRoomPicker";
import { floorsOf, ROOM_LIST_QUERY, RoomChoice } from "@/components/FloorRoomPicker/roomChoice";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { storedStoreId } from "@/utils/login";
import { initialSendTime, isDayDisabled, isTooEarly, sendTimeOf } from "./sendTime";
import { SendTimeField } from "./SendTimeField";
import "./index.css";

/** `isMonopolize`: 1 some rooms, 0 all rooms. */
const SOME_ROOMS = 1;
const ROOM_SCOPES = [
  { value: SOME_ROOMS, label: "部分房间" },
  { value: 0, label: "全部房间" },
];

interface SendValues {
  isMonopolize: number;
  time?: Date;
}

export default function SendCheckOut() {
  const navigate = useNavigate();
  const formApi = useRef<FormApi<SendValues> | null>(null);
  const [floors, setFloors] = useState<FloorRooms[]>([]);
  const [someRooms, setSomeRooms] = useState(true);
  const choice = useRef(new RoomChoice());
  const [confirming, setConfirming] = useState(false);
  const lock = useSubmitLock();
  // Taken once, when the page opens.
  const [initValues] = useState<SendValues>(() => ({ isMonopolize: SOME_ROOMS, time: initialSendTime(new Date()) }));

  useEffect(() => {
    // A failed room list leaves the page without pickers; all rooms can still be sent to.
    getStoreRoomList(ROOM_LIST_QUERY)
      .then(({ data }) => setFloors(floorsOf(data)))
      .catch(() => undefined);
  }, []);

  const chooseScope = (value: unknown) => {
    const some = value === SOME_ROOMS;
    // Back to some rooms: the pickers start again with nothing ticked.
    if (some) choice.current.clear();
    setSomeRooms(some);
  };

  const send = () =>
    lock
      .run(async () => {
        let values: SendValues;
        try {
          values = (await formApi.current?.validate()) as SendValues;
        } catch {
          return; // the field messages show
        }
        if (!values?.time) return;
        const room_info = values.isMonopolize === SOME_ROOMS ? choice.current.rooms(floors) : "all";
        if (room_info !== "all" && room_info.length === 0) {
          Toast.warning("请选择房间号");
          return;
        }
        const { message } = await addRemind({ store_id: storedStoreId(), send_time: sendTimeOf(values.time), room_info });
        navigate(-1);
        Toast.success(message);
      })
      .catch(showError);

  return (
    <div data-page="SendCheckOut" className="send_main">
      <div className="send_title">发送退房提醒</div>
      <Form<SendValues>
        labelPosition="left"
        initValues={initValues}
        getFormApi={(api) => {
          formApi.current = api;
        }}
      >
        <Form.RadioGroup field="isMonopolize" label="选择房间" options={ROOM_SCOPES} onChange={(e) => chooseScope(e.target.value)} />
        {someRooms && (
          <div className="send_room_code">
            {floors.map((floor, i) => (
              <FloorRoomPicker
                key={`${i}:${floor.floor}`}
                floor={floor.floor}
                roomList={floor.list}
                roomAllList={(ids) => choice.current.set(i, ids)}
              />
            ))}
          </div>
        )}
        <SendTimeField
          field="time"
          label="选择时间"
          format="yyyy-MM-dd HH:mm"
          rules={[{ required: true, message: "请填写发送时间" }]}
          disabledDate={(day?: Date) => day !== undefined && isDayDisabled(day, new Date())}
          accept={(chosen) => {
            if (!isTooEarly(chosen, new Date())) return true;
            Toast.warning("选择时间应大于当前时间五分钟");
            return false;
          }}
        />
        <Button theme="solid" type="primary" size="large" htmlType="submit" onClick={() => setConfirming(true)}>
          确定
        </Button>
      </Form>
      <Modal
        title="确定是否发送退房提醒？"
        visible={confirming}
        maskClosable={false}
        confirmLoading={lock.locked}
        onOk={() => void send()}
        onCancel={() => setConfirming(false)}
      >
        此修改将不可逆
      </Modal>
    </div>
  );
}
