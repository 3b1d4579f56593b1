import { Avatar, Menu } from "antd";
import type { MenuProps } from "antd";
import { useEffect, useMemo, useState } from "react";
import { useLocation, useNavigate } from "react-router-dom";
import { dragRegion } from "@/bridge";
import { storedStoreName } from "@/utils/login";
import portrait from "./images/portrait.svg";
import { DEFAULT_MENU_KEY, menuItems } from "./menuItems";

const HOTEL_NAME_CHARACTERS = 10;

/** The first segment of a path: the text between the first and the second "/". */
export function firstSegment(pathname: string): string {
  return pathname.split("/")[1] ?? "";
}

/** The hotel name as the sidebar shows it: its first 10 characters (CSS adds an ellipsis). */
export function shownHotelName(name: string): string {
  return Array.from(name).slice(0, HOTEL_NAME_CHARACTERS).join("");
}

const menuEntries: MenuProps["items"] = menuItems.map(({ key, label: Label, icon }) => ({
  key,
  icon,
  label: typeof Label === "string" ? Label : <Label />,
}));

export default function Sidebar() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const segment = firstSegment(pathname);
  const selectedKey = segment === "" ? DEFAULT_MENU_KEY : segment;
  const [hotelName, setHotelName] = useState("");
  const selectedKeys = useMemo(() => [selectedKey], [selectedKey]);

  // A window opened at "/" goes on to the default page.
  const atRoot = segment === "";
  useEffect(() => {
    if (atRoot) navigate(`/${DEFAULT_MENU_KEY}`, { replace: true });
  }, [atRoot, navigate]);

  useEffect(() => {
    setHotelName(storedStoreName());
  }, []);

  return (
    <div className="sidebar" {...dragRegion}>
      <div className="avatar">
        <Avatar size={51} src={portrait} />
      </div>
      <div className="name" title={hotelName}>
        {shownHotelName(hotelName)}
      </div>
      <div className="set" onClick={() => navigate("/set")}>
        设置
      </div>
      <Menu
        theme="dark"
        mode="inline"
        inlineCollapsed={false}
        style={{ background: "#14191F", borderInlineEnd: "none" }}
        selectedKeys={selectedKeys}
        items={menuEntries}
        onClick={({ key }) => navigate(`/${key}`)}
      />
    </div>
  );
}
