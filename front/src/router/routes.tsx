import { lazy } from "react";
import type { RouteObject } from "react-router-dom";
import Floating from "@/pages/Floating";
import Upgrade from "@/pages/Upgrade";
import { loadLoginKitStyles } from "./loginKitStyles";
import { withSuspense } from "./withSuspense";

// Pages of the main window and the login page are split off and fetched on first use; the two
// small windows' pages ship with the entry script so those windows need nothing more.
// The login page's kit styles are prepared at build time, so its first drawing generates none.
const Login = lazy(() => Promise.all([import("@/pages/Login"), loadLoginKitStyles()]).then(([page]) => page));
const Layout = lazy(() => import("@/pages/Layout"));
const PendingProcessing = lazy(() => import("@/pages/PendingProcessing"));
const CheckIn = lazy(() => import("@/pages/CheckIn"));
const CustomerService = lazy(() => import("@/pages/CustomerService"));
const CheckOutReminder = lazy(() => import("@/pages/CheckOutReminder"));
const Settings = lazy(() => import("@/pages/Settings"));
const SendCheckOut = lazy(() => import("@/pages/SendCheckOut"));
const CheckOutDetails = lazy(() => import("@/pages/CheckOutDetails"));
const AnnouncementPush = lazy(() => import("@/pages/AnnouncementPush"));
const GuestRoomComplaints = lazy(() => import("@/pages/GuestRoomComplaints"));

export const routes: RouteObject[] = [
  { path: "/login", element: withSuspense(Login) },
  {
    path: "/",
    element: withSuspense(Layout),
    children: [
      { path: "/pendingProcessing", element: withSuspense(PendingProcessing) },
      { path: "/checkIn", element: withSuspense(CheckIn) },
      { path: "/customerService", element: withSuspense(CustomerService) },
      { path: "/checkOutReminder", element: withSuspense(CheckOutReminder) },
      { path: "/set", element: withSuspense(Settings) },
      { path: "/checkOutReminder/sendCheckOut", element: withSuspense(SendCheckOut) },
      {
        id: "checkOutDetails",
        path: "/checkOutReminder/checkOutDetails/:id",
        element: withSuspense(CheckOutDetails),
      },
      { path: "/announcementPush", element: withSuspense(AnnouncementPush) },
      { path: "/guestRoomComplaints", element: withSuspense(GuestRoomComplaints) },
    ],
  },
  { path: "/floating", element: <Floating /> },
  { path: "/upgrade", element: <Upgrade /> },
];
