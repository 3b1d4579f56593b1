#pragma once
// Where the app's own pages live, and which addresses a view may load. Every window runs pages
// of this one origin; only they get the bridge. Any thread may call.
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::string_view page_scheme = "kestrova";
inline constexpr std::string_view page_origin = "kestrova://localhost";

// The full address of a page path ("/login") in the page origin; a path without a leading "/"
// gets one.
[[nodiscard]] std::string page_address(std::string_view path);

// Whether the address is a page of the app's own origin (scheme, host and no port exactly).
[[nodiscard]] bool is_app_page(std::string_view address);

enum class NavigationKind {
  app_frame,    // the main frame or a sub-frame of an app window
  new_window,   // a window a page opens itself (window.open, a link with a target)
  popup_frame,  // a frame inside such a window
};

// Whether a view may go to `address`. App windows stay on the app's origin (about:blank and
// about:srcdoc frames and the origin's own blob: addresses included). A window a page opens
// shows an external picture (http, https) or an object URL (blob:), never a page of the app.
[[nodiscard]] bool navigation_allowed(NavigationKind kind, std::string_view address);

}  // namespace kestrova
