// The reminder table: eight columns and how each cell reads.
import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import type { Remind } from "@/api/types";
import { StatusCell, type ListColumn } from "@/components/ListPage";
import { parseTime } from "@/utils/dateFormat";
import { remindStatus, roomCell } from "./status";

export interface ReminderActions {
  openDetails: (id: number) => void;
  /** Cancels a waiting reminder; settles when the request has. */
  cancel: (id: number) => Promise<unknown>;
  showAllRooms: (roomCodes: string) => void;
}

function RoomCell({ row, showAllRooms }: { row: Remind; showAllRooms: ReminderActions["showAllRooms"] }) {
  const { shown, link } = roomCell(row.room_codes);
  return (
    <div className="checkout_room">
      <div className="checkout_room_code">{shown}</div>
      {link !== null && (
        <div className="view_hotels_line">
          <span className="view_hotels" onClick={() => showAllRooms(row.room_codes)}>
            {link}
          </span>
        </div>
      )}
    </div>
  );
}

function Actions({ row, actions }: { row: Remind; actions: ReminderActions }) {
  return (
    <div className="flex_c_m">
      <Button theme="borderless" type="secondary" onClick={() => actions.openDetails(row.id)}>
        查看详情
      </Button>
      {row.status === 0 && (
        <Popconfirm
          style={{ width: 500, maxWidth: 500 }}
          title="确定取消退房提醒？"
          content="此修改将不可逆"
          okType="danger"
          okButtonProps={{ autoFocus: true }}
          onCancel={() => {
            Toast.warning("已取消");
          }}
          onConfirm={() => actions.cancel(row.id)}
        >
          <Button theme="borderless" type="secondary">
            取消
          </Button>
        </Popconfirm>
      )}
    </div>
  );
}

/** The room column holds its room box (9vw - 10px) and the table cell's 16 px padding either
 *  side: in the table's even split of a small window it would be narrower than its box. */
const ROOM_COLUMN_WIDTH = "calc(9vw + 22px)";

export function reminderColumns(actions: ReminderActions): ListColumn<Remind>[] {
  return [
    { title: "房间号", dataIndex: "room_codes", width: ROOM_COLUMN_WIDTH, render: (_v, row) => <RoomCell row={row} showAllRooms={actions.showAllRooms} /> },
    { title: "发送时间", dataIndex: "send_time", render: (v) => parseTime(v as Remind["send_time"]) },
    { title: "退房", dataIndex: "out_num" },
    { title: "续住", dataIndex: "continue_num" },
    { title: "延时退房", dataIndex: "delay_num" },
    { title: "创建人", dataIndex: "user_name" },
    {
      title: "状态",
      dataIndex: "status",
      render: (v) => {
        const status = remindStatus(v);
        return <StatusCell color={status.color} text={status.text} />;
      },
    },
    { title: "操作", dataIndex: "operation", fixed: "right", width: 180, render: (_v, row) => <Actions row={row} actions={actions} /> },
  ];
}
