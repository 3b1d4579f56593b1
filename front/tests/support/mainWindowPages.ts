// The main window's nine pages and enough of the service for each to draw its rows: shared by
// the test of what a visit leaves behind and the heap benchmark (bench/page_heap).
import type { ComponentType } from "react";
import AnnouncementPush from "@/pages/AnnouncementPush";
import CheckIn from "@/pages/CheckIn";
import CheckOutDetails from "@/pages/CheckOutDetails";
import CheckOutReminder from "@/pages/CheckOutReminder";
import CustomerService from "@/pages/CustomerService";
import GuestRoomComplaints from "@/pages/GuestRoomComplaints";
import PendingProcessing from "@/pages/PendingProcessing";
import SendCheckOut from "@/pages/SendCheckOut";
import Settings from "@/pages/Settings";
import type { ServiceCall } from "./fakeService";

const pageOf = <T>(rows: T[]) => ({ data: rows, total: rows.length });
const rowsOf = <T>(rows: T[]) => ({ rows, total: rows.length });
const complaint = (id: number) => ({
  id,
  room_code: `050${id}`,
  complain_no: `TS${id}`,
  create_time: 1_709_773_260,
  is_handle: id % 2,
  complain_info: "空调太吵",
  complain_voice: `https://127.0.0.1:8443/media/complain-${id}.wav`,
});

/** Enough of the service for every page to draw rows. */
export const PAGE_SERVICE = {
  "GET /reception/eventList": ({ query }: ServiceCall) =>
    query.includes("page=")
      ? pageOf([{ id: 1, room_code: "0301", event_type: 3, goods_name: "毛巾", goods_num: 1, created_at: 1_709_773_260, is_handle: 0 }])
      : [
          { id: 1, room_code: "0301", event_type: 3, created_at: 1_709_773_260, connect_data: '{"goods_name":"毛巾","goods_num":1}' },
          { id: 2, room_code: "0302", event_type: 2, created_at: 1_709_773_260, connect_id: 7 },
        ],
  "GET /reception/complain/get_list": () => pageOf([complaint(1), complaint(2), complaint(3)]),
  "GET /reception/remindList": () =>
    pageOf([{ id: 5, send_time: 1_709_773_260, room_info: "0301,0302", status: 1, created_at: 1_709_773_260 }]),
  "GET /reception/remindInfo": () => [{ id: 9, room_code: "0301", response_status: 0, response_at: 0 }],
  "GET /app/noticeList": () => pageOf([{ id: 3, title: "停水通知", content: "明日停水", is_release: 0, is_enable: 1 }]),
  "GET /app/store_room_list": () => [{ floor: "3", list: [{ id: 31, mac: "m31", room_code: "0301" }] }],
  "GET /app/store_vip_customer/get_checkin_list": () => rowsOf([{ room_id: 31, room_code: "0301", vip_customer_name: "示范单位" }]),
  "GET /store_vip_customer/query": () => rowsOf([{ vip_customer_id: 8, vip_customer_name: "示范单位", vip_type: 1, video_status: 1 }]),
  "GET /app/store_vip_customer/get_vip_list": () => [{ vip_customer_id: 8, vip_customer_name: "示范单位" }],
};

export interface MainWindowPage {
  /** What the page shows, in words. */
  title: string;
  /** The page's own name: the value of its `data-page` attribute. */
  name: string;
  /** Its route, and a path that opens it. */
  pattern: string;
  path: string;
  Page: ComponentType;
  /** A selector, inside the page, that matches once the page has drawn its rows. */
  drawn: string;
}

const page = (title: string, name: string, pattern: string, path: string, Page: ComponentType, drawn: string): MainWindowPage => ({
  title,
  name,
  pattern,
  path,
  Page,
  drawn,
});

// The body's rows: the head of a table is a row as well, there from the first drawing.
const TABLE_ROW = ".semi-table-tbody .semi-table-row";

export const MAIN_WINDOW_PAGES: readonly MainWindowPage[] = [
  page("pending room events", "PendingProcessing", "/pendingProcessing", "/pendingProcessing", PendingProcessing, ".card_box"),
  page("check-ins and units", "CheckIn", "/checkIn", "/checkIn", CheckIn, TABLE_ROW),
  page("guest-needs records", "CustomerService", "/customerService", "/customerService", CustomerService, TABLE_ROW),
  page("check-out reminders", "CheckOutReminder", "/checkOutReminder", "/checkOutReminder", CheckOutReminder, TABLE_ROW),
  page("sending a reminder", "SendCheckOut", "/checkOutReminder/sendCheckOut", "/checkOutReminder/sendCheckOut", SendCheckOut, ".floor_room_picker"),
  page("a reminder's details", "CheckOutDetails", "/checkOutReminder/checkOutDetails/:id", "/checkOutReminder/checkOutDetails/5", CheckOutDetails, TABLE_ROW),
  page("announcements", "AnnouncementPush", "/announcementPush", "/announcementPush", AnnouncementPush, TABLE_ROW),
  page("guest-room complaints", "GuestRoomComplaints", "/guestRoomComplaints", "/guestRoomComplaints", GuestRoomComplaints, ".voice"),
  page("settings", "Settings", "/set", "/set", Settings, ".set_version"),
];
