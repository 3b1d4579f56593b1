// Creating or editing an announcement: title, content and the rooms (some, by floor, or all).
// Everything is loaded afresh at each opening; an edit opens once its record is in.
import { useEffect, useRef, useState } from "react";
import { Form, Modal, Toast } from "@douyinfe/semi-ui";
import type { FormApi } from "@douyinfe/semi-ui/lib/es/form";
import { addNotice, getNoticeDetail, getStoreRoomList, showError, updateNotice } from "@/api";
import type { FloorRooms } from "@/api/types";
import FloorRoomPicker from "@/components/FloorRoomPicker";
import { floorsOf, idsOnFloor, ROOM_LIST_QUERY, RoomChoice, type RoomId } from "@/components/FloorRoomPicker/roomChoice";
import { useSubmitLock } from "@/hooks/useSubmitLock";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId, storedUserUuid } from "@/utils/login";
import { noticeSaveBody, SOME_ROOMS, type NoticeFormValues } from "./notice";

export type EditType = "add" | "edit";

export interface NoticeEditorProps {
  visible: boolean;
  editType: EditType;
  /** The announcement's id for an edit. */
  record?: number;
  /** Clears the page's open flag. */
  disabledModule: () => void;
  /** Reloads the list (page 1, no filter). */
  init: () => void;
}

const ROOM_SCOPES = [
  { value: SOME_ROOMS, label: "部分房间" },
  { value: 0, label: "全部房间" },
];

/** The content's length in characters (an emoji counts once); text beyond 500 is cut off however
 *  it arrives (typed, pasted or set). */
const characters = (text: string) => [...text].length;

/** What one opening starts from. */
interface Opening {
  /** Counts the openings, so that every opening builds a new form. */
  serial: number;
  floors: FloorRooms[];
  initValues: Partial<NoticeFormValues>;
  preselected: RoomId[];
  showPickers: boolean;
}

export function NoticeEditor({ visible, editType, record, disabledModule, init }: NoticeEditorProps) {
  const [opening, setOpening] = useState<Opening | null>(null);
  // Bumped when "部分房间" is chosen again: the pickers start anew, nothing ticked.
  const [pickerRound, setPickerRound] = useState(0);
  const choice = useRef(new RoomChoice());
  const openings = useRef(new LatestLoad());
  const openingCount = useRef(0);
  const formApi = useRef<FormApi<Partial<NoticeFormValues>> | null>(null);
  const lock = useSubmitLock();
  const close = useRef(disabledModule);
  close.current = disabledModule;

  useEffect(() => {
    const isLatest = openings.current.begin();
    setOpening(null);
    if (!visible) return;
    const serial = ++openingCount.current;
    choice.current.clear();
    // A failed room list leaves the editor without pickers; all rooms can still be saved.
    const floorsLoad = getStoreRoomList(ROOM_LIST_QUERY)
      .then(({ data }) => floorsOf(data))
      .catch(() => [] as FloorRooms[]);

    if (editType === "add") {
      setOpening({ serial, floors: [], initValues: { isRoom: SOME_ROOMS }, preselected: [], showPickers: true });
      void floorsLoad.then((floors) => {
        if (isLatest()) setOpening((shown) => shown && { ...shown, floors });
      });
      return;
    }

    Promise.all([floorsLoad, getNoticeDetail({ id: record as number })])
      .then(([floors, { data }]) => {
        if (!isLatest()) return;
        const all = data.room_detail === "all";
        const preselected = all ? [] : (data.room_info ?? []).map((r) => r.room_id);
        choice.current.preset(floors, preselected);
        setOpening({
          serial,
          floors,
          initValues: { title: data.title, content: data.content, isRoom: all ? 0 : SOME_ROOMS },
          preselected,
          showPickers: !all,
        });
      })
      .catch((err: unknown) => {
        // The editor stays closed, and "编辑" opens it again.
        if (!isLatest()) return;
        showError(err);
        close.current();
      });
  }, [visible, editType, record]);

  const chooseScope = (value: unknown) => {
    const some = value === SOME_ROOMS;
    if (some) {
      choice.current.clear();
      setPickerRound((n) => n + 1);
    }
    setOpening((shown) => shown && { ...shown, showPickers: some, preselected: some ? [] : shown.preselected });
  };

  const save = () =>
    lock
      .run(async () => {
        if (!opening) return;
        let values: NoticeFormValues;
        try {
          values = (await formApi.current?.validate()) as NoticeFormValues;
        } catch {
          return; // the field messages show
        }
        const input = { values, rooms: choice.current.rooms(opening.floors), userId: storedUserUuid(), storeId: storedStoreId() };
        const body = noticeSaveBody(input);
        if (body.room_info !== "all" && body.room_info.length === 0) {
          Toast.warning("请选择房间号");
          return;
        }
        const { message } =
          editType === "edit" ? await updateNotice(noticeSaveBody({ ...input, id: record as number })) : await addNotice(body);
        disabledModule();
        init();
        Toast.success(message);
      })
      .catch(showError);

  return (
    <Modal
      className="notice_editor"
      title={editType === "edit" ? "编辑公告" : "创建公告"}
      visible={visible && opening !== null}
      width="65%"
      maskClosable={false}
      confirmLoading={lock.locked}
      onOk={() => void save()}
      onCancel={disabledModule}
    >
      {opening && (
        <div className="notice_editor_body" style={{ height: "calc(100vh - 42vh)", overflowY: "scroll" }}>
          <Form<Partial<NoticeFormValues>>
            key={opening.serial}
            labelPosition="left"
            initValues={opening.initValues}
            getFormApi={(api) => {
              formApi.current = api;
            }}
          >
            <Form.Input
              field="title"
              label="公告标题"
              placeholder="请输入公告标题"
              style={{ width: 350 }}
              trigger="blur"
              rules={[{ required: true, message: "请输入公告标题" }]}
            />
            <Form.TextArea
              field="content"
              label="公告内容"
              placeholder="请输入公告内容"
              style={{ width: 350 }}
              autosize
              maxCount={500}
              maxLength={500}
              getValueLength={characters}
              trigger="blur"
              rules={[{ required: true, message: "请输入公告内容" }]}
            />
            <Form.RadioGroup field="isRoom" label="公告对象" options={ROOM_SCOPES} onChange={(e) => chooseScope(e.target.value)} />
            {opening.showPickers &&
              opening.floors.map((floor, i) => (
                <FloorRoomPicker
                  key={`${opening.serial}:${pickerRound}:${i}`}
                  floor={floor.floor}
                  roomList={floor.list}
                  roomId={idsOnFloor(floor, opening.preselected)}
                  roomAllList={(ids) => choice.current.set(i, ids)}
                />
              ))}
          </Form>
        </div>
      )}
    </Modal>
  );
}
