// Answering a pending complaint with a note.
import { useEffect, useState } from "react";
import { Modal, TextArea, Toast } from "@douyinfe/semi-ui";
import { handleComplain } from "@/api/endpoints";
import { showError } from "@/api/showError";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { storedStoreId } from "@/utils/login";
import { DEFAULT_REPLY, replyFlag } from "./complaintText";

const NOTE_MAX = 50;

export interface ComplaintHandleDialogProps {
  visibleHandle: boolean;
  /** The complaint's `id`. */
  handleId: number | undefined;
  /** Closes the dialogs. */
  disabledModule: () => void;
  /** Reloads the list: page 1 without a filter. */
  init: () => unknown;
}

export function ComplaintHandleDialog({ visibleHandle, handleId, disabledModule, init }: ComplaintHandleDialogProps) {
  const [note, setNote] = useState(DEFAULT_REPLY);
  const lock = useSubmitLock();

  // Every opening and every closing starts again from the default reply.
  useEffect(() => {
    setNote(DEFAULT_REPLY);
  }, [visibleHandle]);

  const submit = () => {
    if (note === "") {
      Toast.warning("请填写备注");
      return;
    }
    if (handleId === undefined) return;
    lock
      .run(async () => {
        await handleComplain({ id: handleId, reason: note, result: 1, store_id: storedStoreId(), reply: replyFlag(note) });
        disabledModule();
        void init();
        Toast.success("处理成功");
      })
      .catch(showError);
  };

  return (
    <Modal
      className="complaint_handle_dialog"
      title="处理投诉"
      visible={visibleHandle}
      width="35%"
      maskClosable={false}
      closeOnEsc={false}
      confirmLoading={lock.locked}
      onOk={submit}
      onCancel={disabledModule}
    >
      <TextArea
        value={note}
        onChange={(value) => setNote(value)}
        placeholder="请输入受理备注"
        showClear
        maxCount={NOTE_MAX}
        maxLength={NOTE_MAX}
      />
    </Modal>
  );
}
