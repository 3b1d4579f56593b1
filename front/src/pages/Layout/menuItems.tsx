import type { ComponentType, ReactNode } from "react";
import ComplaintMenuLabel from "./ComplaintMenuLabel";
import PendingMenuLabel from "./PendingMenuLabel";
import announcementIcon from "./images/menu_announcement.svg";
import checkInIcon from "./images/menu_checkin.svg";
import checkOutIcon from "./images/menu_checkout.svg";
import complaintIcon from "./images/menu_complaint.svg";
import pendingIcon from "./images/menu_pending.svg";
import serviceIcon from "./images/menu_service.svg";

export interface MenuEntry {
  /** Route path relative to "/". */
  path: string;
  /** Equal to `path`; the sidebar selects by it. */
  key: string;
  label: string | ComponentType;
  icon: ReactNode;
}

function icon(src: string, width: number, height: number): ReactNode {
  return <img src={src} width={width} height={height} alt="" draggable={false} style={{ marginRight: 8 }} />;
}

function entry(path: string, label: MenuEntry["label"], picture: ReactNode): MenuEntry {
  return { path, key: path, label, icon: picture };
}

/** The six operation pages of the sidebar, in order; the first is the default page. */
export const menuItems: readonly MenuEntry[] = [
  entry("pendingProcessing", PendingMenuLabel, icon(pendingIcon, 17, 16)),
  entry("checkIn", "入住办理", icon(checkInIcon, 17, 16)),
  entry("customerService", "客需服务", icon(serviceIcon, 17, 16)),
  entry("checkOutReminder", "退房提醒", icon(checkOutIcon, 17, 16)),
  entry("announcementPush", "公告推送", icon(announcementIcon, 17, 16)),
  entry("guestRoomComplaints", ComplaintMenuLabel, icon(complaintIcon, 15, 15)),
];

export const DEFAULT_MENU_KEY = menuItems[0].key;
