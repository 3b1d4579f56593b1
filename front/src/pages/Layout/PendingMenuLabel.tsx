import Badge from "@douyinfe/semi-ui/lib/es/badge";
// The kit's colour variables, which its full entry would otherwise bring along.
import "@douyinfe/semi-ui/lib/es/_base/base.css";
import { observer } from "mobx-react-lite";
import { useRoomEventStore } from "@/store/room";

const DOT_STYLE = { right: "-15px", top: "10px" } as const;

/** "待处理" with a red dot while room events are waiting. */
function PendingMenuLabel() {
  const store = useRoomEventStore();
  return (
    <Badge type="danger" dot={store.allUnRead !== 0} countStyle={DOT_STYLE}>
      待处理
    </Badge>
  );
}

export default observer(PendingMenuLabel);
