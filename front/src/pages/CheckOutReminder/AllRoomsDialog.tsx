import { Modal } from "@douyinfe/semi-ui";
import { roomCodes } from "./status";

export interface AllRoomsDialogProps {
  visible: boolean;
  /** The room codes joined by ",". */
  allRooms: string;
  handCloseModule: () => void;
}

/** Every room of a long reminder, one box per code. Only its "确定" closes it. */
export function AllRoomsDialog({ visible, allRooms, handCloseModule }: AllRoomsDialogProps) {
  const codes = roomCodes(allRooms);
  return (
    <Modal
      className="all_rooms_dialog"
      visible={visible}
      width="50%"
      closable={false}
      hasCancel={false}
      maskClosable={false}
      closeOnEsc={false}
      okText="确定"
      onOk={handCloseModule}
      title={
        <>
          全部房间
          <span style={{ margin: "2px 0 0 15px", fontSize: 15, color: "#575757" }}>共 {codes.length} 间</span>
        </>
      }
    >
      <div className="all_rooms" style={{ display: "flex", flexWrap: "wrap" }}>
        {codes.map((code, i) => (
          <div key={i} className="all_rooms_code" style={{ margin: 10, border: "1px solid #a7a7a7d1", padding: 5 }}>
            {code}
          </div>
        ))}
      </div>
    </Modal>
  );
}
