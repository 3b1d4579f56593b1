// The answers table: four columns, the last with what each answer offers.
import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import type { ColumnProps } from "@douyinfe/semi-ui/lib/es/table";
import type { RemindResponse } from "@/api/types";
import { parseTime } from "@/utils/dateFormat";
import { responseAction, responseLabel } from "./answers";

export type AnswerColumn = ColumnProps<RemindResponse & Record<string, unknown>>;

export interface AnswerActions {
  /** Sends the reminder again to the row's room; settles when the request has. */
  resend: (row: RemindResponse) => Promise<unknown>;
  showPayment: (id: number) => void;
}

function Actions({ row, actions }: { row: RemindResponse; actions: AnswerActions }) {
  const action = responseAction(row.response_status);
  if (action === "resend") {
    return (
      <Popconfirm
        style={{ width: 500, maxWidth: 500 }}
        title="确定重新发送？"
        content="此修改将不可逆"
        onCancel={() => {
          Toast.warning("已取消");
        }}
        onConfirm={() => actions.resend(row)}
      >
        <Button theme="borderless" type="secondary">
          重新发送
        </Button>
      </Popconfirm>
    );
  }
  if (action === "payment") {
    return (
      <Button theme="borderless" type="secondary" onClick={() => actions.showPayment(row.id)}>
        付款详情
      </Button>
    );
  }
  return <>-----</>;
}

export function answerColumns(actions: AnswerActions): AnswerColumn[] {
  return [
    { title: "房间号", dataIndex: "room_code", width: 200 },
    { title: "反馈时间", dataIndex: "response_at", width: 260, render: (v) => parseTime(v as RemindResponse["response_at"]) },
    { title: "反馈类型", dataIndex: "response_status", width: 200, render: (v) => responseLabel(v) },
    { title: "操作", dataIndex: "operation", fixed: "right", width: 180, render: (_v, row) => <Actions row={row} actions={actions} /> },
  ];
}
