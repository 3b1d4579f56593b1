// Accepting or refusing one pending event. Accepting a late check-out shows its payment first.
import { useEffect, useRef, useState } from "react";
import { Modal, TextArea, Toast } from "@douyinfe/semi-ui";
import { getPaidInfo, handleEvent, type HandleEventRequest, type PaidInfo, type RoomEvent } from "@/api/endpoints";
import { showError } from "@/api/showError";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { LatestLoad } from "@/utils/latestLoad";
import { paymentRows } from "@/utils/paidInfo";
import { cardLook } from "./eventCards";

/** 1 accept, 0 refuse. */
export type SubmitType = 0 | 1;

const LATE_CHECK_OUT = 2;
const REASON_MAX = 10;
const REASON_PLACEHOLDER = "请输入拒绝受理原因";

export interface EventHandleDialogProps {
  visible: boolean;
  /** Closes the dialog (in the card list that owns it). */
  acceptanceModelVisible: () => void;
  submitType: SubmitType;
  event: RoomEvent | undefined;
  /** Reloads the whole pending list. */
  init: () => void;
  /** The event's `connect_id`: the payment order of a late check-out. */
  nectId: RoomEvent["connect_id"];
}

const hasOrder = (id: unknown) => id !== undefined && id !== null && id !== "";

export function EventHandleDialog({ visible, acceptanceModelVisible, submitType, event, init, nectId }: EventHandleDialogProps) {
  const [reason, setReason] = useState("");
  const [paid, setPaid] = useState<{ event: RoomEvent; info: PaidInfo } | undefined>(undefined);
  // Each opening asks for its own payment record; an answer for an earlier opening (another
  // event) is dropped, so the panel never shows another event's record.
  const paidLoads = useRef(new LatestLoad());
  // The service is asked at most once a second, and never again while an answer is awaited.
  const lock = useSubmitLock({ minimumMs: 1000 });

  const eventType = event?.event_type;
  useEffect(() => {
    const isLatest = paidLoads.current.begin();
    setReason("");
    setPaid(undefined);
    if (!visible || event === undefined || eventType !== LATE_CHECK_OUT || !hasOrder(nectId)) return;
    getPaidInfo({ order_id: nectId as string | number }).then(
      ({ data }) => {
        if (isLatest() && data) setPaid({ event, info: data });
      },
      () => undefined, // the panel keeps its dashes
    );
  }, [visible, event, eventType, nectId, submitType]);

  const submit = () => {
    if (event === undefined) return;
    if (submitType === 0 && reason.trim() === "") {
      Toast.warning(REASON_PLACEHOLDER);
      return;
    }
    const body: HandleEventRequest = submitType === 1 ? { id: event.id, result: 1 } : { id: event.id, result: 0, reason };
    lock
      .run(async () => {
        const { message } = await handleEvent(body);
        init();
        acceptanceModelVisible();
        Toast.success(String(message ?? ""));
      })
      .catch(showError);
  };

  const accepting = submitType === 1;
  return (
    <Modal
      className="event_handle_dialog"
      title={accepting ? "确认受理?" : "拒绝受理"}
      okText={accepting ? "确认受理" : "发送给顾客"}
      visible={visible}
      width={400}
      maskClosable={false}
      confirmLoading={lock.locked}
      onOk={submit}
      onCancel={acceptanceModelVisible}
    >
      {accepting ? (
        eventType === LATE_CHECK_OUT ? (
          <div className="late_check_out">
            {paymentRows(paid !== undefined && paid.event === event ? paid.info : undefined).map((row) => (
              <span key={row.label}>
                {row.label}
                {row.text}
              </span>
            ))}
          </div>
        ) : (
          cardLook(eventType).name
        )
      ) : (
        <TextArea
          value={reason}
          onChange={(value) => setReason(value)}
          showClear
          maxCount={REASON_MAX}
          maxLength={REASON_MAX}
          placeholder={REASON_PLACEHOLDER}
        />
      )}
    </Modal>
  );
}
