// The rooms of one check-out reminder with each room's answer: resend to a room that has not
// answered, see the payment of a late check-out.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useParams } from "react-router-dom";
import { Table, Toast } from "@douyinfe/semi-ui";
import { errorText, getRemindInfo, resendRemind } from "@/api";
import type { RemindResponse } from "@/api/types";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { LatestLoad } from "@/utils/latestLoad";
import { headerTimeOf } from "./answers";
import { answerColumns } from "./columns";
import { PaymentDetailDialog } from "./PaymentDetailDialog";
import { ReminderDetailsFilter, type ReminderDetailsFilterValues } from "./ReminderDetailsFilter";
import "./index.css";

export default function CheckOutDetails() {
  const { id = "" } = useParams();
  const [rows, setRows] = useState<RemindResponse[]>([]);
  const [headerTime, setHeaderTime] = useState("");
  const [payment, setPayment] = useState<{ visible: boolean; id?: number }>({ visible: false });
  const loads = useRef(new LatestLoad());
  const lock = useSubmitLock();

  // Every answer row of the reminder, filtered as asked; a failed load keeps the table.
  const load = useCallback(
    async (filter: ReminderDetailsFilterValues = {}) => {
      const isLatest = loads.current.begin();
      try {
        const { data } = await getRemindInfo({ id, ...filter });
        if (!isLatest() || !Array.isArray(data)) return;
        setRows(data);
        setHeaderTime((previous) => headerTimeOf(data, previous));
      } catch {
        // nothing shown
      }
    },
    [id],
  );

  useEffect(() => {
    void load();
  }, [load]);

  const { run } = lock;
  const columns = useMemo(
    () =>
      answerColumns({
        resend: (row) =>
          run(async () => {
            const { message } = await resendRemind({ id: row.id, status: row.response_status });
            Toast.success(message);
            void load();
          }).catch((err: unknown) => {
            Toast.warning(errorText(err));
          }),
        showPayment: (rowId) => setPayment({ visible: true, id: rowId }),
      }),
    [run, load],
  );

  return (
    <div data-page="CheckOutDetails">
      <div className="details_main">
        <div className="details_title">退房发送详情</div>
        <p className="details_time">发送时间：{headerTime}</p>
        <ReminderDetailsFilter handSubmit={(filter) => load(filter)} handReset={() => load()} />
      </div>
      <div className="details_table_back">
        <div className="details_table_h">
          <Table<RemindResponse & Record<string, unknown>>
            columns={columns}
            dataSource={rows as (RemindResponse & Record<string, unknown>)[]}
            rowKey="id"
            pagination={false}
            resizable
            sticky={{ top: 0 }}
          />
        </div>
      </div>
      <PaymentDetailDialog
        visible={payment.visible}
        payMentId={payment.id}
        findModalVisible={() => setPayment((shown) => ({ ...shown, visible: false }))}
      />
    </div>
  );
}
