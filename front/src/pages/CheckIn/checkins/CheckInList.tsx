// The tab "入住办理": the check-ins under their filter, with "新增入住" and the cancel of a room's.
import { useState } from "react";
import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import { getCheckinList, setCheckin, showError } from "@/api";
import type { CheckinRecord } from "@/api/types";
import { PagedTable, usePagedList, type ListColumn } from "@/components/ListPage";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { periodText } from "../display";
import CheckInAddDialog from "./CheckInAddDialog";
import CheckInFilter from "./CheckInFilter";

export default function CheckInList() {
  const list = usePagedList({ paging: "page_size", endpoint: getCheckinList });
  const [adding, setAdding] = useState(false);
  const lock = useSubmitLock();

  const cancel = (row: CheckinRecord) =>
    lock
      .run(async () => {
        const { message } = await setCheckin({ vip_customer_id: "", room_id: row.room_id });
        Toast.success(message);
        void list.reload();
      })
      .catch(showError);

  const columns: ListColumn<CheckinRecord>[] = [
    { title: "单位名称", dataIndex: "vip_customer_name" },
    { title: "入住时间", dataIndex: "start_time", render: (_v, row) => periodText(row.start_time, row.end_time) },
    { title: "房间号", dataIndex: "room_code" },
    { title: "创建时间", dataIndex: "create_time" },
    {
      title: "操作",
      dataIndex: "operation",
      fixed: "right",
      render: (_v, row) => (
        <Popconfirm
          title="确定是否要取消该入住信息？"
          content="此修改将不可逆"
          onConfirm={() => cancel(row)}
          onCancel={() => void Toast.warning("已取消！")}
        >
          <Button theme="borderless" type="secondary">
            取消
          </Button>
        </Popconfirm>
      ),
    },
  ];

  return (
    <div className="checkin_main">
      <CheckInFilter handSubmit={list.query} handReset={list.reset} />
      <PagedTable
        list={list}
        columns={columns}
        rowKey={(row?: CheckinRecord) => String(row?.room_id ?? "")}
        className="checkin_table_back"
        scrollerClassName="checkin_table_h"
        height="calc(100vh - 345px)"
        header={
          <Button theme="solid" type="secondary" style={{ margin: 10 }} onClick={() => setAdding(true)}>
            新增入住
          </Button>
        }
      >
        <CheckInAddDialog visible={adding} disabledModule={() => setAdding(false)} init={() => void list.reload()} />
      </PagedTable>
    </div>
  );
}
