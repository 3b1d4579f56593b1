import { Outlet, useNavigate } from "react-router-dom";
import TitleBar from "@/components/TitleBar";
import { useListen } from "@/hooks/useListen";
import { KitTheme } from "@/styles/kitTheme";
import Sidebar from "./Sidebar";
import "./index.css";

/** Payload of the floating window's "floating" event that asks for the pending page. */
const PENDING_TAB = "kf";

/** Frame of the main window: sidebar, title bar and the page of the current child route. */
export default function Layout() {
  const navigate = useNavigate();

  // The floating window's tabs: "kf" opens the pending page, anything else the guest needs.
  useListen<unknown>(
    "floating",
    (payload) => navigate(payload === PENDING_TAB ? "/pendingProcessing" : "/customerService"),
    [navigate],
  );

  return (
    <KitTheme>
      <div className="layout_main" data-page="Layout">
        <Sidebar />
        <div className="content">
          <TitleBar />
          <div className="content_page">
            <Outlet />
          </div>
        </div>
      </div>
    </KitTheme>
  );
}
