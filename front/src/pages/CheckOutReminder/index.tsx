// Check-out reminders: the reminders sent or scheduled to rooms, with how the rooms answered.
import { useMemo, useState } from "react";
import { useNavigate } from "react-router-dom";
import { Button, Toast } from "@douyinfe/semi-ui";
import { cancelRemind, getRemindList, showError } from "@/api";
import { PagedTable, usePagedList } from "@/components/ListPage";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { AllRoomsDialog } from "./AllRoomsDialog";
import { reminderColumns } from "./columns";
import { ReminderFilter } from "./ReminderFilter";
import "./index.css";

export default function CheckOutReminder() {
  const navigate = useNavigate();
  const list = usePagedList({ paging: "limit", endpoint: getRemindList });
  const lock = useSubmitLock();
  const [allRooms, setAllRooms] = useState({ visible: false, rooms: "" });
  const { run } = lock;
  const { reload } = list;

  const columns = useMemo(
    () =>
      reminderColumns({
        openDetails: (id) => navigate(`/checkOutReminder/checkOutDetails/${id}`),
        cancel: (id) =>
          run(async () => {
            await cancelRemind({ id });
            Toast.success("取消成功");
            void reload();
          }).catch(showError),
        showAllRooms: (rooms) => setAllRooms({ visible: true, rooms }),
      }),
    [navigate, run, reload],
  );

  return (
    <div data-page="CheckOutReminder" className="checkout_main">
      <Button theme="solid" type="primary" size="large" style={{ marginRight: 20 }} onClick={() => navigate("/checkOutReminder/sendCheckOut")}>
        发送退房提醒
      </Button>
      <ReminderFilter handSubmit={list.query} handReset={list.reset} />
      <PagedTable
        list={list}
        columns={columns}
        rowKey="id"
        className="checkout_table_back"
        scrollerClassName="checkout_table_h"
        height="calc(100vh - 345px)"
        scrollbar="always"
      >
        <AllRoomsDialog
          visible={allRooms.visible}
          allRooms={allRooms.rooms}
          handCloseModule={() => setAllRooms((shown) => ({ ...shown, visible: false }))}
        />
      </PagedTable>
    </div>
  );
}
