import { Tooltip } from "antd";
import { useState } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import { dragRegion, getCurrentWindow } from "@/bridge";
import closeIcon from "./images/close.svg";
import maximizeIcon from "./images/maximize.svg";
import minimizeIcon from "./images/minimize.svg";
import restoreIcon from "./images/restore.svg";
import "./index.css";

/** Paths of the main window's own pages: nothing to go back to from there. */
export const ROOT_PATHS: ReadonlySet<string> = new Set([
  "/",
  "/pendingProcessing",
  "/checkIn",
  "/customerService",
  "/checkOutReminder",
  "/announcementPush",
  "/guestRoomComplaints",
]);

// Window operations are fire-and-forget: a failure changes nothing and shows nothing.
function ignore(operation: Promise<unknown>): void {
  operation.catch(() => undefined);
}

/**
 * Title bar of the undecorated main window: back, minimize, maximize/restore and hide. The
 * middle button only remembers what it did itself; it is not told when the window is maximized
 * or restored another way.
 */
export default function TitleBar() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const [maximized, setMaximized] = useState(false);
  const onRootPath = ROOT_PATHS.has(pathname);

  const toggleMaximize = () => {
    const win = getCurrentWindow();
    ignore(maximized ? win.unmaximize() : win.maximize());
    setMaximized(!maximized);
  };

  return (
    <div className={onRootPath ? "title_bar" : "title_bar title_bar_sub"} {...dragRegion}>
      <div className="title_back" style={onRootPath ? { display: "none" } : undefined} onClick={() => navigate(-1)}>
        <span className="title_back_box">
          <svg viewBox="0 0 20 20" width="20" height="20" aria-hidden="true">
            <path d="M12 5l-5 5 5 5" fill="none" stroke="#000000E6" strokeOpacity="0.37" strokeWidth="1.6" />
          </svg>
        </span>
        <span className="title_back_text">返回</span>
      </div>
      <div className="title_buttons">
        <Tooltip title="最小化">
          <div id="win-minimize" className="title_button" onClick={() => ignore(getCurrentWindow().minimize())}>
            <img src={minimizeIcon} alt="" draggable={false} />
          </div>
        </Tooltip>
        <Tooltip title={maximized ? "向下还原" : "最大化"}>
          <div id="win-maximize" className="title_button" onClick={toggleMaximize}>
            <img src={maximized ? restoreIcon : maximizeIcon} alt="" draggable={false} />
          </div>
        </Tooltip>
        <Tooltip title="关闭">
          <div id="win-hide" className="title_button title_button_close" onClick={() => ignore(getCurrentWindow().hide())}>
            <img src={closeIcon} alt="" draggable={false} />
          </div>
        </Tooltip>
      </div>
    </div>
  );
}
