import { useEffect, useRef, useState } from "react";
import { Modal } from "@douyinfe/semi-ui";
import { getPaidInfo } from "@/api";
import type { PaidInfo } from "@/api/types";
import { LatestLoad } from "@/utils/latestLoad";
import { paymentDetailItems } from "@/utils/paidInfo";

export interface PaymentDetailDialogProps {
  visible: boolean;
  /** The answer row's `id`. */
  payMentId: number | undefined;
  findModalVisible: () => void;
}

/** The payment of a late check-out answer: loaded afresh at each opening; until its record
 *  arrives, and when the request fails, every item shows its dashes. */
export function PaymentDetailDialog({ visible, payMentId, findModalVisible }: PaymentDetailDialogProps) {
  const [info, setInfo] = useState<PaidInfo | undefined>(undefined);
  const loads = useRef(new LatestLoad());

  useEffect(() => {
    // Another row's record is never shown: what was loaded before goes, and a late answer
    // for an earlier opening is dropped.
    setInfo(undefined);
    const isLatest = loads.current.begin();
    if (!visible || payMentId === undefined) return;
    getPaidInfo({ id: payMentId })
      .then(({ data }) => {
        if (isLatest() && data !== null && typeof data === "object") setInfo(data);
      })
      .catch(() => undefined);
  }, [visible, payMentId]);

  return (
    <Modal
      className="payment_detail_dialog"
      title="付款详情"
      visible={visible}
      width={700}
      hasCancel={false}
      okText="确定"
      maskClosable={false}
      onOk={findModalVisible}
      onCancel={findModalVisible}
    >
      <div className="pay_detailes" style={{ display: "flex", flexWrap: "wrap" }}>
        {paymentDetailItems(info).map((item, i) => (
          <span key={i} style={{ width: 310, margin: "10px 15px 0 0" }}>
            {item}
          </span>
        ))}
      </div>
    </Modal>
  );
}
