#include "shell/gtk/popup_window.h"

#include "shell/gtk/navigation_policy.h"
#include "shell/gtk/page_view.h"

namespace kestrova::gtk {
namespace {

constexpr int fallback_size = 300;

void on_ready_to_show(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRectangle geometry{0, 0, 0, 0};
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  webkit_window_properties_get_geometry(properties, &geometry);
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : fallback_size,
                              geometry.height > 0 ? geometry.height : fallback_size);
  if (geometry.x > 0 || geometry.y > 0) gtk_window_move(GTK_WINDOW(window), geometry.x, geometry.y);
  g_object_bind_property(view, "title", window, "title", G_BINDING_SYNC_CREATE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
}

// The page closed itself (window.close()): its toplevel goes with it.
void on_close(WebKitWebView* view, gpointer) {
  if (GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view)); window && gtk_widget_is_toplevel(window)) {
    gtk_widget_destroy(window);
  } else {
    g_object_ref_sink(view);
    g_object_unref(view);
  }
}

}  // namespace

GtkWidget* open_popup_view(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
  // window.open comes here with no new-window policy decision first. A window made for an address
  // its own view then refuses would stay on screen empty: none is made, and the page gets null.
  if (!may_open_window(action)) return nullptr;
  PageViewOptions options;
  options.related = opener;
  options.with_bridge = false;
  WebKitWebView* view = make_page_view(nullptr, options);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready_to_show), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(open_popup_view), nullptr);
  return GTK_WIDGET(view);
}

}  // namespace kestrova::gtk
