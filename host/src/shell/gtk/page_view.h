#pragma once
// Builds the web view of one window: its own content manager with the bridge script and the
// bridge's message handler, and the settings every page needs. Main thread only.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace kestrova::gtk {

struct PageViewOptions {
  std::string label;
  std::string bridge_handler;  // the window's message-handler name (new_bridge_handler_name)
  std::optional<std::string> user_agent;
  bool transparent = false;
  WebKitWebView* related = nullptr;  // a view opened by a page shares its opener's process
  bool with_bridge = true;           // views the pages open themselves run no page of ours
  // A window made at start (the login form, the badge): without a graphics processor it draws
  // without compositing, so its first frame shows at once. The others keep compositing, which
  // repaints faster where staff type and scroll.
  bool start_window = false;
};

// Returns a floating reference, like gtk widgets: the container that adds it owns it.
[[nodiscard]] WebKitWebView* make_page_view(WebKitWebContext* context, const PageViewOptions& options);

// Whether this build lets WebDriver drive the views.
[[nodiscard]] constexpr bool automation_build() {
#if defined(KESTROVA_WEBDRIVER) && KESTROVA_WEBDRIVER
  return true;
#else
  return false;
#endif
}

}  // namespace kestrova::gtk
