// The add and edit dialog of a unit, with its picture or video upload.
import { useEffect, useRef, useState } from "react";
import { Form, Modal, Radio, Toast } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { addVipCustomer, getVipCustomerInfo, showError, updateVipCustomer, type UpdateVipCustomerRequest } from "@/api";
import { ImageUpload, VideoUpload } from "@/components/Upload";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { VIP_TYPES } from "../display";
import { addOpening, editOpening, unitSaveBody, type EditType, type MediaMode, type Opening, type UnitFormValues } from "./unitForm";

export interface UnitEditorProps {
  visible: boolean;
  /** Tells the list to close the editor. */
  disabledModule: () => void;
  editType: EditType;
  /** The `vip_customer_id` of the unit to edit. */
  record?: number | string;
  /** Reloads the list. */
  init: () => void;
}

const HINT = { color: "rgba(0, 0, 0, 0.4)", fontSize: 12, marginLeft: 85 } as const;

export default function UnitEditor({ visible, disabledModule, editType, record, init }: UnitEditorProps) {
  const [opening, setOpening] = useState<(Opening & { serial: number }) | null>(null);
  const [mode, setMode] = useState<MediaMode>("picture");
  // The addresses of this opening: an upload's stored address, or the stored one being edited.
  const addresses = useRef({ picture: "", video: "" });
  const formApi = useRef<FormApi<UnitFormValues> | null>(null);
  const loads = useRef(new LatestLoad());
  const serial = useRef(0);
  const lock = useSubmitLock();
  const latest = useRef({ disabledModule });
  latest.current = { disabledModule };

  useEffect(() => {
    const isLatest = loads.current.begin();
    if (!visible) {
      setOpening(null);
      return;
    }
    const show = (next: Opening) => {
      addresses.current = { picture: next.pictureAddress, video: next.videoAddress };
      setMode(next.mode);
      setOpening({ ...next, serial: ++serial.current });
    };
    if (editType === "add") {
      show(addOpening());
      return;
    }
    // Edit: the dialog shows only once the stored unit is in place.
    getVipCustomerInfo({ vip_customer_id: record ?? "", store_id: storedStoreId() }).then(
      ({ data }) => {
        if (isLatest()) show(editOpening(data));
      },
      () => {
        // Nothing is shown; the list is told so that "编辑" opens it again.
        if (isLatest()) latest.current.disabledModule();
      },
    );
  }, [visible, editType, record]);

  const close = () => {
    setOpening(null);
    disabledModule();
  };

  const save = () => {
    const api = formApi.current;
    if (!api) return;
    api.validate().then(
      (values) =>
        lock
          .run(async () => {
            const body = unitSaveBody({
              editType,
              record,
              storeId: storedStoreId(),
              values,
              pictureAddress: addresses.current.picture,
              videoAddress: addresses.current.video,
            });
            const { message } = await (editType === "add" ? addVipCustomer(body) : updateVipCustomer(body as UpdateVipCustomerRequest));
            close();
            init();
            Toast.success(message);
          })
          .catch(showError),
      // An invalid form: the kit shows each field's message.
      () => undefined,
    );
  };

  return (
    <Modal
      title={opening?.title ?? (editType === "add" ? "新增" : "编辑")}
      visible={opening !== null}
      width="65%"
      maskClosable={false}
      closeOnEsc
      onOk={save}
      onCancel={close}
      confirmLoading={lock.locked}
      className="unit_editor"
    >
      {opening && (
        <Form<UnitFormValues>
          key={opening.serial}
          labelPosition="left"
          initValues={opening.initValues}
          getFormApi={(api) => {
            formApi.current = api;
          }}
        >
          <Form.Input
            field="vip_customer_name"
            label="单位名称"
            placeholder="请输入单位名称"
            trigger="blur"
            style={{ width: 350 }}
            rules={[{ required: true, message: "请输入单位名称" }]}
          />
          <Form.Select
            field="vip_type"
            label="单位类型"
            placeholder="请选择单位类型"
            showClear
            optionList={[...VIP_TYPES]}
            style={{ width: 150 }}
            rules={[{ required: true, message: "请输入单位类型" }]}
          />
          <Form.DatePicker
            field="time"
            label="协议起止时间"
            type="dateRange"
            style={{ width: 350 }}
            rules={[{ required: true, message: "请选择协议起止时间" }]}
          />
          <Form.RadioGroup
            field="video_status"
            label="展示方式"
            onChange={(e) => setMode(e.target.value === 1 ? "picture" : "video")}
          >
            <Radio value={1}>图片（欢迎页）</Radio>
            <Radio value={0}>视频</Radio>
          </Form.RadioGroup>
          {mode === "picture" ? (
            <>
              <ImageUpload
                limit={1}
                accept=".jpg,.jpeg,.png"
                maxSize={10240}
                uploadBack={(address) => {
                  addresses.current.picture = address;
                }}
              />
              <div className="unit_hint" style={HINT}>
                支持jpg/png格式，尺寸为1920*1080
              </div>
              <Form.TextArea
                field="voice"
                label="机器人播报内容"
                placeholder="请输入内容"
                trigger="blur"
                autosize
                maxCount={150}
                maxLength={150}
                keepState
                style={{ width: 350 }}
                rules={[{ required: true, message: "请输入内容" }]}
              />
            </>
          ) : (
            <>
              <VideoUpload
                limit={1}
                accept="video/*"
                maxSize={102400}
                uploadBack={(address) => {
                  addresses.current.video = address;
                }}
              />
              <div className="unit_hint" style={HINT}>
                支持mp4格式，尺寸为1920*1080
              </div>
            </>
          )}
        </Form>
      )}
    </Modal>
  );
}
