#pragma once
// Windows a page opens itself (window.open, e.g. a picture preview): a plain toplevel around a
// view related to the opener, without the bridge and without a label. Main thread only.
#include <webkit2/webkit2.h>

namespace kestrova::gtk {

// Handler of a view's "create" signal: returns the new view, whose window appears on
// "ready-to-show"; none for an address a page may not open a window for.
GtkWidget* open_popup_view(WebKitWebView* opener, WebKitNavigationAction* action, gpointer data);

}  // namespace kestrova::gtk
