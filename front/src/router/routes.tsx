import { lazy } from "react";
import type { RouteObject } from "react-router-dom";
import { loadLoginKitStyles } from "./loginKitStyles";
import { withSuspense } from "./withSuspense";

// Every page is split off and fetched on first use, so the entry script that each window parses
// first carries no UI kit. The login page's kit styles are prepared at build time, so its first
// drawing generates none.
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
const Floating = lazy(() => import("@/pages/Floating"));
const Upgrade = lazy(() => import("@/pages/Upgrade"));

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
  // The two small transparent windows show nothing until their page is in: a spinner in a
  // 164x38 badge or over the upgrade window's transparent corners would only flicker.
  { path: "/floating", element: withSuspense(Floating, null) },
  { path: "/upgrade", element: withSuspense(Upgrade, null) },
];
