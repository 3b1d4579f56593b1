import Badge from "@douyinfe/semi-ui/lib/es/badge";
// The kit's colour variables, which its full entry would otherwise bring along.
import "@douyinfe/semi-ui/lib/es/_base/base.css";
import { observer } from "mobx-react-lite";
import { useComplaintStore } from "@/store/complaint";

const DOT_STYLE = { right: "-10px", top: "10px" } as const;

/** "客房投诉" with a red dot while a listed complaint is still pending (is_handle the number 0). */
function ComplaintMenuLabel() {
  const store = useComplaintStore();
  const pending = store.complainList.some((row) => row.is_handle === 0);
  return (
    <Badge type="danger" dot={pending} countStyle={DOT_STYLE}>
      客房投诉
    </Badge>
  );
}

export default observer(ComplaintMenuLabel);
