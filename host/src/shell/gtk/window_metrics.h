#pragma once
// Window geometry in physical pixels (GTK works in logical ones). Main thread only.
#include <gtk/gtk.h>

#include <optional>

#include "shell/window/windows.h"

namespace kestrova::gtk {

// The scale factor of the monitor the window is on (1 when none is known).
[[nodiscard]] int window_scale(GtkWindow* window);
[[nodiscard]] PhysicalPosition outer_position_of(GtkWindow* window);
[[nodiscard]] PhysicalSize outer_size_of(GtkWindow* window);
// Moves the window's outer top-left corner to the physical position.
void move_to(GtkWindow* window, PhysicalPosition position);
[[nodiscard]] std::optional<Monitor> monitor_of(GtkWindow* window);

}  // namespace kestrova::gtk
