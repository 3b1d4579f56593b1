/*
 * Converts GTK's logical window geometry to physical pixels by multiplying by the integer scale
 * factor of the window's monitor, and divides by it when moving a window. find_monitor prefers the
 * monitor holding the realized native window and otherwise uses the monitor at the window's
 * reported position. outer_frame includes decorations only for a realized, visible window;
 * otherwise it uses GTK's position and size.
 */
#include "shell/gtk/window_metrics.h"

#include <string>

namespace kestrova::gtk {
namespace {

GdkMonitor* find_monitor(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
    // This succeeds only once the window is realized.
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, native)) return monitor;
  }
  int x = 0;
  int y = 0;
  gtk_window_get_position(window, &x, &y);
  // This is the fallback for a window not yet realized. It may find no monitor, and callers handle
  // null.
  return gdk_display_get_monitor_at_point(display, x, y);
}

// The frame's rectangle in logical pixels: the decorations are included when the window has any.
GdkRectangle outer_frame(GtkWindow* window) {
  GdkRectangle frame{0, 0, 0, 0};
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native && gtk_widget_get_visible(GTK_WIDGET(window))) {
    // Frame extents include the decorations the window manager added.
    gdk_window_get_frame_extents(native, &frame);
    return frame;
  }
  // For a hidden or unrealized window, GTK's remembered position and size are used, without
  // decorations.
  gtk_window_get_position(window, &frame.x, &frame.y);
  gtk_window_get_size(window, &frame.width, &frame.height);
  return frame;
}

}  // namespace

int window_scale(GtkWindow* window) {
  GdkMonitor* monitor = find_monitor(window);
  // With no monitor, the widget's own scale is used. A non-positive result becomes 1, so later
  // divisions never divide by zero.
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return scale > 0 ? scale : 1;
}

PhysicalPosition outer_position_of(GtkWindow* window) {
  const GdkRectangle frame = outer_frame(window);
  const int scale = window_scale(window);
  // For example, a frame at (100, 50) on a scale-2 monitor reports (200, 100).
  return {frame.x * scale, frame.y * scale};
}

PhysicalSize outer_size_of(GtkWindow* window) {
  const GdkRectangle frame = outer_frame(window);
  const int scale = window_scale(window);
  return {frame.width * scale, frame.height * scale};
}

void move_to(GtkWindow* window, PhysicalPosition position) {
  const int scale = window_scale(window);
  // Integer division truncates: x = 301 at scale 2 moves to logical 150, which later reads back as
  // 300.
  gtk_window_move(window, position.x / scale, position.y / scale);
}

std::optional<Monitor> monitor_of(GtkWindow* window) {
  GdkMonitor* monitor = find_monitor(window);
  if (!monitor) return std::nullopt;
  GdkRectangle area{0, 0, 0, 0};
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor) > 0 ? gdk_monitor_get_scale_factor(monitor) : 1;
  Monitor result;
  if (const char* model = gdk_monitor_get_model(monitor)) result.name = model;
  // A monitor without a model is named by its index, e.g. "monitor 1" for the second one on the
  // display.
  if (result.name.empty()) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      if (gdk_display_get_monitor(display, i) == monitor) result.name = "monitor " + std::to_string(i);
    }
  }
  // Geometry is scaled like window positions, so monitor and window coordinates compare directly.
  result.position = {area.x * scale, area.y * scale};
  result.size = {area.width * scale, area.height * scale};
  result.scale_factor = scale;
  return result;
}

}  // namespace kestrova::gtk
