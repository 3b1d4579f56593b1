/*
 * Makes a hidden GtkWindow from a WindowDefinition, gives it an icon once realized and shows it as
 * the definition asks. Sizes and positions in the definition are doubles, rounded to whole logical
 * pixels. make_toplevel sets title, default size, size hints, decorations, taskbar and pager
 * hints, transparency, placement, and maximize or fullscreen requests without showing the window.
 * show_as_defined maps it only when the definition is visible, presenting it when it should take
 * focus.
 */
#include "shell/gtk/window_toplevel.h"

#include <cmath>

namespace kestrova::gtk {
namespace {

// lround rounds halves away from zero: 799.5 becomes 800.
int logical(double value) { return static_cast<int>(std::lround(value)); }

// A window that is not resizable keeps its inner size through equal minimum and maximum hints.
// (GtkWindow's own non-resizable mode sizes the window to its content's request instead, and a
// web view may ask for its page's height.)
void apply_size_limits(const WindowDefinition& d, GtkWindow* window) {
  GdkGeometry geometry{};
  int hints = 0;
  if (!d.resizable) {
    geometry.min_width = geometry.max_width = logical(d.width);
    geometry.min_height = geometry.max_height = logical(d.height);
    hints = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  } else {
    // A missing minimum side becomes 0, so only the given side is constrained.
    if (d.min_width || d.min_height) {
      geometry.min_width = logical(d.min_width.value_or(0));
      geometry.min_height = logical(d.min_height.value_or(0));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (d.max_width || d.max_height) {
      // A missing maximum side is set to G_MAXSHORT, so only the given side is limited.
      geometry.max_width = d.max_width ? logical(*d.max_width) : G_MAXSHORT;
      geometry.max_height = d.max_height ? logical(*d.max_height) : G_MAXSHORT;
      hints |= GDK_HINT_MAX_SIZE;
    }
  }
  // With no hints at all, the window is left free to size.
  if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void make_transparent(GtkWidget* window) {
  // A screen may offer no RGBA visual; the window is then only made app-paintable.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, rgba);
  }
  gtk_widget_set_app_paintable(window, TRUE);
}

}  // namespace

GtkWidget* make_toplevel(const WindowDefinition& d) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, d.title.c_str());
  gtk_window_set_default_size(window, logical(d.width), logical(d.height));
  apply_size_limits(d, window);
  gtk_window_set_decorated(window, d.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(window, d.closable ? TRUE : FALSE);
  gtk_window_set_keep_above(window, d.always_on_top ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, d.skip_taskbar ? TRUE : FALSE);
  // The taskbar flag hides the window from pagers as well.
  gtk_window_set_skip_pager_hint(window, d.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, d.focus ? TRUE : FALSE);
  if (d.transparent) make_transparent(widget);
  // Centering takes precedence over x and y. When only one coordinate is given, the other defaults
  // to 0.
  if (d.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (d.x || d.y) {
    gtk_window_move(window, logical(d.x.value_or(0)), logical(d.y.value_or(0)));
  }
  // Both are asked for while the window is still hidden; GTK applies them when the window is
  // mapped.
  if (d.maximized) gtk_window_maximize(window);
  if (d.fullscreen) gtk_window_fullscreen(window);
  return widget;
}

void set_icon(GtkWidget* window, GdkPixbuf* icon) {
  GdkWindow* native = gtk_widget_get_window(window);
  // A window not yet realized gets no icon here.
  if (!icon || !native) return;
  // A single-element list built on the stack is enough for this call.
  GList icons{icon, nullptr, nullptr};
  gdk_window_set_icon_list(native, &icons);
}

void show_as_defined(const WindowDefinition& d, GtkWidget* window) {
  if (!d.visible) return;
  // Presenting raises and focuses the window; a plain show maps it without asking for focus.
  if (d.focus) {
    gtk_window_present(GTK_WINDOW(window));
  } else {
    gtk_widget_show(window);
  }
}

}  // namespace kestrova::gtk
