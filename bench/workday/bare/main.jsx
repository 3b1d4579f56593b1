// The bare page: the main window's frame (sidebar, title bar, the route's page) and its seven
// sidebar pages, each a lazily loaded chunk, switched by a browser-history route change as in the
// product. Static data, no network, no host bridge, none of the product's stores.
import { StrictMode, Suspense, lazy } from 'react';
import ReactDOM from 'react-dom';
import { RouterProvider, createBrowserRouter } from 'react-router-dom';
import './day.js';

const Layout = lazy(() => import('./Layout.jsx'));
const PAGES = {
  pendingProcessing: lazy(() => import('./pages/Pending.jsx')),
  checkIn: lazy(() => import('./pages/CheckIn.jsx')),
  customerService: lazy(() => import('./pages/CustomerService.jsx')),
  checkOutReminder: lazy(() => import('./pages/CheckOutReminder.jsx')),
  announcementPush: lazy(() => import('./pages/AnnouncementPush.jsx')),
  guestRoomComplaints: lazy(() => import('./pages/Complaints.jsx')),
  set: lazy(() => import('./pages/Settings.jsx')),
};

// The same fallback as the product's routes: the benchmark counts a page as drawn once it is gone.
const loading = <div className="route_loading" data-testid="route-loading">…</div>;
const suspended = (Page) => <Suspense fallback={loading}><Page /></Suspense>;

const router = createBrowserRouter([{
  path: '/',
  element: suspended(Layout),
  children: Object.entries(PAGES).map(([path, Page]) => ({ path: `/${path}`, element: suspended(Page) })),
}]);

// A legacy root, as the product's.
ReactDOM.render(<StrictMode><RouterProvider router={router} /></StrictMode>, document.getElementById('root'));
