// The tab "单位管理": the units under their filter, with add, edit and delete.
import { useState } from "react";
import { Button, Popconfirm, Toast } from "@douyinfe/semi-ui";
import { delVipCustomer, queryVipCustomer, showError } from "@/api";
import type { VipCustomer } from "@/api/types";
import { PagedTable, usePagedList, type ListColumn } from "@/components/ListPage";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { storedStoreId } from "@/utils/login";
import { mediaKindText, periodText, vipTypeLabel } from "../display";
import UnitEditor from "./UnitEditor";
import UnitFilter from "./UnitFilter";
import type { EditType } from "./unitForm";

interface EditorState {
  visible: boolean;
  editType: EditType;
  record?: VipCustomer["vip_customer_id"];
}

export default function UnitList() {
  const list = usePagedList({ paging: "page_size", endpoint: queryVipCustomer });
  const [editor, setEditor] = useState<EditorState>({ visible: false, editType: "add" });
  const lock = useSubmitLock();

  const remove = (row: VipCustomer) =>
    lock
      .run(async () => {
        const { message } = await delVipCustomer({ store_id: storedStoreId(), vip_customer_id: row.vip_customer_id });
        Toast.success(message);
        void list.reload();
      })
      .catch(showError);

  const columns: ListColumn<VipCustomer>[] = [
    { title: "单位名称", dataIndex: "vip_customer_name" },
    { title: "协议时间", dataIndex: "start_time", render: (_v, row) => periodText(row.start_time, row.end_time) },
    { title: "展示方式", dataIndex: "video_status", render: (v) => mediaKindText(v) },
    { title: "单位类型", dataIndex: "vip_type", render: (v) => vipTypeLabel(v) },
    {
      title: "操作",
      dataIndex: "operation",
      fixed: "right",
      render: (_v, row) => (
        <>
          <Button
            theme="borderless"
            type="secondary"
            onClick={() => setEditor({ visible: true, editType: "edit", record: row.vip_customer_id })}
          >
            编辑
          </Button>
          <Popconfirm
            title="确定是否要删除该单位？"
            content="此修改将不可逆"
            onConfirm={() => remove(row)}
            onCancel={() => void Toast.warning("取消保存！")}
          >
            <Button theme="borderless" type="secondary">
              删除
            </Button>
          </Popconfirm>
        </>
      ),
    },
  ];

  return (
    <div className="unit_main">
      <UnitFilter handSubmit={list.query} handReset={list.reset} />
      <PagedTable
        list={list}
        columns={columns}
        rowKey="vip_customer_id"
        className="unit_table_back"
        scrollerClassName="unit_table_h"
        height="calc(100vh - 310px)"
        header={
          <Button theme="solid" type="secondary" style={{ margin: 10 }} onClick={() => setEditor({ visible: true, editType: "add" })}>
            添加单位
          </Button>
        }
      >
        <UnitEditor
          visible={editor.visible}
          editType={editor.editType}
          record={editor.record}
          disabledModule={() => setEditor((e) => ({ ...e, visible: false }))}
          init={() => void list.reload()}
        />
      </PagedTable>
    </div>
  );
}
