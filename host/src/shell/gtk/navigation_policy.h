#pragma once
// Keeps a view on the addresses it may show (shell/bridge/page_origin.h): every navigation of a
// frame, and every window a page opens, is decided here and refused when it leaves them.
// Main thread only.
#include <webkit2/webkit2.h>

#include "shell/bridge/page_origin.h"

namespace kestrova::gtk {

// For the life of the view. `frames` is how its own frames count: NavigationKind::app_frame for
// app windows, NavigationKind::popup_frame for windows the pages open. Windows the view opens
// count as NavigationKind::new_window.
void keep_on_allowed_addresses(WebKitWebView* view, NavigationKind frames);

// Whether a page may open a window for the action (NavigationKind::new_window).
[[nodiscard]] bool may_open_window(WebKitNavigationAction* action);

}  // namespace kestrova::gtk
