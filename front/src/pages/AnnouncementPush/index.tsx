// Announcements to guest rooms: write, edit, publish and take down.
import { useMemo, useState } from "react";
import { Button, Toast } from "@douyinfe/semi-ui";
import { getNoticeList, offNotice, releaseNotice, showError } from "@/api";
import { PagedTable, usePagedList } from "@/components/ListPage";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { noticeColumns } from "./columns";
import { NoticeEditor, type EditType } from "./NoticeEditor";
import { NoticeFilter } from "./NoticeFilter";

interface EditorState {
  visible: boolean;
  editType: EditType;
  record?: number;
}

export default function AnnouncementPush() {
  const list = usePagedList({ paging: "limit", endpoint: getNoticeList });
  const lock = useSubmitLock();
  const [editor, setEditor] = useState<EditorState>({ visible: false, editType: "add" });
  const { run } = lock;
  const { reload } = list;

  const columns = useMemo(() => {
    const change = (request: () => Promise<{ message: string }>) =>
      run(async () => {
        const { message } = await request();
        Toast.success(message);
        void reload();
      }).catch(showError);
    return noticeColumns({
      edit: (id) => setEditor({ visible: true, editType: "edit", record: id }),
      release: (id) => change(() => releaseNotice({ id })),
      takeDown: (id) => change(() => offNotice({ id })),
    });
  }, [run, reload]);

  return (
    <div data-page="AnnouncementPush" className="notice_main" style={{ margin: "0 15px 15px" }}>
      <Button
        theme="solid"
        type="secondary"
        size="large"
        style={{ width: 119, height: 36 }}
        onClick={() => setEditor({ visible: true, editType: "add" })}
      >
        发布公告
      </Button>
      <NoticeFilter handSubmit={list.query} handReset={list.reset} />
      <PagedTable
        list={list}
        columns={columns}
        rowKey="id"
        className="notice_table_back"
        scrollerClassName="notice_table_h"
        height="calc(100vh - 310px)"
        scrollbar="always"
      >
        <NoticeEditor
          visible={editor.visible}
          editType={editor.editType}
          record={editor.record}
          disabledModule={() => setEditor((shown) => ({ ...shown, visible: false }))}
          init={() => void reload()}
        />
      </PagedTable>
    </div>
  );
}
