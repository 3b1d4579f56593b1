#pragma once
// What the shell keeps for one open window. Owned by GtkWindows; main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/bridge/page.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/window/page_restarts.h"
#include "shell/window/windows.h"

namespace kestrova::gtk {

class GtkWindows;

struct WindowEntry {
  GtkWindows* owner = nullptr;
  std::string label;
  std::string bridge_handler;           // the message-handler name only this window's bridge script knows
  GtkWidget* window = nullptr;          // the toplevel; GTK owns it until it is destroyed
  WebKitWebView* view = nullptr;        // child of `window`
  PageId page = 0;                      // the page the view runs now; 0 before the first commit
  std::optional<std::string> held_url;  // the page it waits to load (GtkWindows::load_page)
  bool minimized = false;
  std::optional<PhysicalPosition> last_position;  // last reported by the move event
  Owned<GdkEvent, gdk_event_free> last_press;     // the last primary-button press on the view
  std::vector<CloseRequestedListener> close_listeners;
  PageRestarts restarts;                      // whether a page whose process ended is loaded again
  std::vector<SignalConnection> connections;  // cut before the entry goes
};

}  // namespace kestrova::gtk
