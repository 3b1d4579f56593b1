// Guest-room complaints: the window's complaint store as a paged table, with each recording's
// bubble, the handling of pending complaints and the details of any. Pushed complaints appear at
// the top at once, without a reload.
import { useMemo, useState } from "react";
import { observer } from "mobx-react-lite";
import { Button } from "@douyinfe/semi-ui";
import type { ComplainListRequest, Complaint } from "@/api/endpoints";
import { PagedTable, StatusCell, useListQuery, type ListColumn } from "@/components/ListPage";
import { useComplaintStore } from "@/store/complaint";
import { formatDate } from "@/utils/dateFormat";
import { ComplaintDetailDialog } from "./ComplaintDetailDialog";
import { ComplaintFilter } from "./ComplaintFilter";
import { ComplaintHandleDialog } from "./ComplaintHandleDialog";
import { canHandle, complaintStatus } from "./complaintText";
import { VoiceBubble } from "./VoiceBubble";
import "./index.css";

interface DialogState {
  detail: boolean;
  handle: boolean;
  id: number | undefined;
}

const CLOSED: DialogState = { detail: false, handle: false, id: undefined };

function complaintColumns(open: (dialog: "detail" | "handle", id: number) => void): ListColumn<Complaint>[] {
  return [
    { title: "房间号", dataIndex: "room_code", fixed: true },
    { title: "投诉编号", dataIndex: "complain_no" },
    { title: "投诉时间", dataIndex: "create_time", render: (v) => formatDate(v as number) },
    {
      title: "状态",
      dataIndex: "is_handle",
      render: (v) => {
        const status = complaintStatus(v);
        return <StatusCell color={status.color} text={status.text} />;
      },
    },
    { title: "投诉内容", dataIndex: "complain_info" },
    { title: "投诉录音", dataIndex: "complain_voice", render: (v) => <VoiceBubble src={typeof v === "string" ? v : ""} /> },
    {
      title: "操作",
      dataIndex: "operation",
      fixed: "right",
      width: 170,
      render: (_v, row) => (
        <>
          {canHandle(row.is_handle) && (
            <Button theme="borderless" type="secondary" onClick={() => open("handle", row.id)}>
              处理投诉
            </Button>
          )}
          <Button theme="borderless" type="secondary" onClick={() => open("detail", row.id)}>
            详情
          </Button>
        </>
      ),
    },
  ];
}

function GuestRoomComplaints() {
  const store = useComplaintStore();
  const list = useListQuery<ComplainListRequest>({
    paging: "limit",
    fetch: async (request) => {
      await store.loadComplainList(request);
      return () => undefined; // the rows live in the store
    },
  });
  const [dialog, setDialog] = useState<DialogState>(CLOSED);
  const columns = useMemo(
    () => complaintColumns((which, id) => setDialog({ ...CLOSED, [which]: true, id })),
    [],
  );
  const disabledModule = () => setDialog((d) => ({ ...d, detail: false, handle: false }));

  return (
    <div data-page="GuestRoomComplaints" className="complaint_main">
      <ComplaintFilter handSubmit={list.query} handReset={list.reset} />
      <PagedTable
        // The rows live in the store and outlast the page: the pager shows the page they are.
        list={{
          ...list,
          rows: store.complainList,
          total: store.paging,
          page: store.loadedPage,
          pageSize: store.loadedLimit ?? list.pageSize,
        }}
        columns={columns}
        rowKey="id"
        className="complaint_table"
        scrollerClassName="complaint_table_h"
        height="calc(100vh - 255px)"
        marginTop={15}
        scroll={{ x: 500, y: 1300 }}
      >
        <ComplaintDetailDialog visible={dialog.detail} record={dialog.id} disabledModule={disabledModule} />
        <ComplaintHandleDialog
          visibleHandle={dialog.handle}
          handleId={dialog.id}
          disabledModule={disabledModule}
          init={list.reload}
        />
      </PagedTable>
    </div>
  );
}

export default observer(GuestRoomComplaints);
