// The details of one complaint, fetched when the dialog opens.
import { useEffect, useRef, useState } from "react";
import { Button, Modal } from "@douyinfe/semi-ui";
import { getComplainInfo, type ComplaintInfo } from "@/api/endpoints";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { detailTexts } from "./complaintText";

export interface ComplaintDetailDialogProps {
  visible: boolean;
  /** The complaint's `id`. */
  record: number | undefined;
  /** Closes the dialogs. */
  disabledModule: () => void;
}

export function ComplaintDetailDialog({ visible, record, disabledModule }: ComplaintDetailDialogProps) {
  const [details, setDetails] = useState<{ id: number; info: ComplaintInfo } | undefined>(undefined);
  // Only the answer for the present opening is shown: details of complaint A never show in the
  // dialog opened for B, also while B's answer is on its way.
  const loads = useRef(new LatestLoad());

  useEffect(() => {
    const isLatest = loads.current.begin();
    setDetails(undefined);
    if (!visible || record === undefined) return;
    getComplainInfo({ id: record, store_id: storedStoreId() }).then(
      ({ data }) => {
        if (isLatest() && data) setDetails({ id: record, info: data });
      },
      () => undefined, // the texts keep their empty forms
    );
  }, [visible, record]);

  const shown = details !== undefined && details.id === record ? details.info : undefined;
  return (
    <Modal
      className="complaint_detail_dialog"
      title="查看详情"
      visible={visible}
      width="50%"
      maskClosable={false}
      closeOnEsc={false}
      onCancel={disabledModule}
      footer={
        <Button type="primary" theme="solid" onClick={disabledModule}>
          取消
        </Button>
      }
    >
      <div className="details_content">
        {detailTexts(shown).map((text) => (
          <p key={text.slice(0, text.indexOf("："))}>{text}</p>
        ))}
      </div>
    </Modal>
  );
}
