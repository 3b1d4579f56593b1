// The announcement table: title, state, content and what a row in force offers.
import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import type { Notice } from "@/api/types";
import { StatusCell, type ListColumn } from "@/components/ListPage";
import { noticeActions, noticeStatus } from "./notice";

export interface NoticeActions {
  edit: (id: number) => void;
  /** Release or take down; each settles when its request has. */
  release: (id: number) => Promise<unknown>;
  takeDown: (id: number) => Promise<unknown>;
}

function Actions({ row, actions }: { row: Notice; actions: NoticeActions }) {
  const change = noticeActions(row);
  if (change === null) return <>----------</>;
  const takeDown = change === "takeDown";
  return (
    <div className="flex_c_m">
      <Button theme="borderless" type="secondary" onClick={() => actions.edit(row.id)}>
        编辑
      </Button>
      <Popconfirm
        title={takeDown ? "确定是否要下架该公告？" : "确定是否要发布该公告？"}
        content="此修改将不可逆"
        onCancel={() => {
          Toast.warning("已取消！");
        }}
        onConfirm={() => (takeDown ? actions.takeDown(row.id) : actions.release(row.id))}
      >
        <Button theme="borderless" type="secondary">
          {takeDown ? "下架" : "发布"}
        </Button>
      </Popconfirm>
    </div>
  );
}

export function noticeColumns(actions: NoticeActions): ListColumn<Notice>[] {
  return [
    { title: "公告标题", dataIndex: "title" },
    {
      title: "状态",
      dataIndex: "is_release",
      render: (_v, row) => {
        const status = noticeStatus(row);
        return <StatusCell color={status.color} text={status.text} />;
      },
    },
    { title: "公告内容", dataIndex: "content", render: (v) => ` ${String(v ?? "")}` },
    { title: "操作", dataIndex: "operation", fixed: "right", width: 180, render: (_v, row) => <Actions row={row} actions={actions} /> },
  ];
}
