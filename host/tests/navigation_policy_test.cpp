/*
 * Checks two functions of page origin. is_app_page decides whether an address belongs to the app's
 * own origin, and page_address builds a full app address from a path given with or without a
 * leading slash. navigation_allowed decides, for each NavigationKind, whether a frame or window
 * may go to an address. Each table row pairs an address with the expected answer, and every
 * expectation streams the address so a failure names it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/bridge/page_origin.h"

namespace kestrova {
namespace {

TEST(PageOrigin, OnlyTheAppsOwnOriginCounts) {
  struct Case {
    std::string address;
    bool own;
  };
  // The own origin is the app scheme with a host of exactly localhost, followed directly by a
  // path, a query or nothing. A longer host, a port, an @ that turns localhost into user info,
  // another host or scheme, and a blob wrapper around the app origin are all outside it.
  const std::vector<Case> cases = {
      {"kestrova://localhost", true},
      {"kestrova://localhost/login", true},
      {"kestrova://localhost/checkOutReminder/checkOutDetails/7?x=1#y", true},
      {"kestrova://localhost?x", true},
      {"kestrova://localhost.evil/login", false},
      {"kestrova://localhost:8443/login", false},
      {"kestrova://localhost@evil/login", false},
      {"kestrova://other/login", false},
      {"http://localhost/login", false},
      {"https://127.0.0.1:8443/", false},
      {"blob:kestrova://localhost/uuid", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_app_page(c.address), c.own) << c.address;
  EXPECT_EQ(page_address("/login"), "kestrova://localhost/login");
  EXPECT_EQ(page_address("floating"), "kestrova://localhost/floating");
}

TEST(NavigationPolicy, AppWindowsStayHomeWhileOpenedWindowsShowOnlyContent) {
  struct Case {
    std::string address;
    bool app_frame;   // a frame of an app window may go there
    bool new_window;  // a page may open a window there (and that window may go there)
  };
  // App frames may go only to the app's own pages, about:blank, about:srcdoc and blob addresses of
  // the app origin. Pages may open windows to http or https in any letter case, to about:blank and
  // to any blob address, but never to app pages, data, javascript, file or ftp addresses.
  const std::vector<Case> cases = {
      {"kestrova://localhost/login", true, false},
      {"kestrova://localhost/", true, false},
      {"about:blank", true, true},
      {"about:srcdoc", true, false},
      {"blob:kestrova://localhost/0b3c", true, true},
      {"https://127.0.0.1:8443/cdn/qv-reception/1001/a.png", false, true},
      {"http://127.0.0.1:7777/", false, true},
      {"HTTPS://cdn.example/pic.png", false, true},
      {"blob:https://evil.example/0b3c", false, true},
      {"data:text/html,<script>alert(1)</script>", false, false},
      {"javascript:alert(1)", false, false},
      {"file:///etc/passwd", false, false},
      {"kestrova://localhost.evil/", false, false},
      {"ftp://127.0.0.1/x", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navigation_allowed(NavigationKind::app_frame, c.address), c.app_frame) << c.address;
    EXPECT_EQ(navigation_allowed(NavigationKind::new_window, c.address), c.new_window) << c.address;
    // popup_frame is held to the new_window column, so a frame inside an opened window follows the
    // same rule as that window.
    EXPECT_EQ(navigation_allowed(NavigationKind::popup_frame, c.address), c.new_window) << c.address;
  }
}

}  // namespace
}  // namespace kestrova
