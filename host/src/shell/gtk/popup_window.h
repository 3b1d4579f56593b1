#pragma once
// Windows a page opens itself (window.open, e.g. a picture preview): a plain toplevel around a
// view related to the opener, without the bridge and without a label. Main thread only.
#include <webkit2/webkit2.h>

namespace kestrova::gtk {

// Handler of a view's "create" signal: returns the new view; its window appears on "ready-to-show".
GtkWidget* open_popup_view(WebKitWebView* opener, WebKitNavigationAction* action, gpointer data);

}  // namespace kestrova::gtk
