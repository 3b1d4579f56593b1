// The badge alone: this hidden window's page should not load and parse the whole kit.
import Badge from "@douyinfe/semi-ui/lib/es/badge";
// The kit's colour variables, which its full entry would otherwise bring along.
import "@douyinfe/semi-ui/lib/es/_base/base.css";
import { useState } from "react";
import { dragRegion, getCurrentWindow } from "@/bridge";
import { useAsyncEffect } from "@/hooks/useAsyncEffect";
import { useListen } from "@/hooks/useListen";
import kfGrey from "./images/tab_kf_grey.svg";
import kfWhite from "./images/tab_kf_white.svg";
import kxGrey from "./images/tab_kx_grey.svg";
import kxWhite from "./images/tab_kx_white.svg";
import logo from "./images/logo.svg";
import { keepOnScreen } from "./keepOnScreen";
import { openMainWindow } from "./openMainWindow";
import "./index.css";

export const PENDING_COUNT_EVENT = "roomPendingCountChange";

// The bubble sits at the icon's top-right corner, 10 px further right. Raised 8 px as well, it
// would stand mostly above the 38-px window, where nobody sees it: it is lowered until its top
// meets the pill's inner edge (the window's top plus the 1-px border), which keeps it and its
// digits wholly on screen, beside the icon and above the label.
const BUBBLE_STYLE = { right: "-10px", top: "5px" } as const;

interface TabProps {
  payload: string;
  label: string;
  grey: string;
  white: string;
  count?: number;
}

function Tab({ payload, label, grey, white, count }: TabProps) {
  const onClick = () => {
    // A failing step ends the click silently.
    openMainWindow(payload).catch(() => undefined);
  };
  return (
    <div className="tab" data-tab={payload} onClick={onClick}>
      <Badge
        type="danger"
        overflowCount={99}
        count={count === undefined || count === 0 ? undefined : count}
        countStyle={BUBBLE_STYLE}
      >
        <span className="tabIcon">
          <img className="tabIcon_grey" src={grey} alt="" draggable={false} />
          <img className="tabIcon_white" src={white} alt="" draggable={false} />
        </span>
      </Badge>
      <span className="label">{label}</span>
    </div>
  );
}

/** The always-on-top badge: drag by the logo, pending count, tabs that open the main window. */
export default function Floating() {
  const [pendingCount, setPendingCount] = useState(0);

  useListen<unknown>(
    PENDING_COUNT_EVENT,
    (payload) => {
      if (typeof payload === "number") setPendingCount(payload);
    },
    [],
  );

  // Keep the window on the screen after every move of its own.
  useAsyncEffect(async () => {
    const win = getCurrentWindow();
    try {
      const stop = await win.onMoved((position) => void keepOnScreen(win, position));
      return () => {
        stop().catch(() => undefined);
      };
    } catch {
      // Without the move events the page works without the correction.
      return undefined;
    }
  }, []);

  return (
    <div className="floating" data-page="Floating">
      <div className="logo">
        <img src={logo} alt="" draggable={false} {...dragRegion} />
      </div>
      <div className="tabs">
        <Tab payload="kf" label="待处理" grey={kfGrey} white={kfWhite} count={pendingCount} />
        <Tab payload="kx" label="客需" grey={kxGrey} white={kxWhite} />
      </div>
    </div>
  );
}
