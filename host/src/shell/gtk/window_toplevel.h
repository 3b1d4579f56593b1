#pragma once
// Makes the GTK toplevel of a window definition (everything but its web view). Main thread only.
#include <gtk/gtk.h>

#include "shell/window/window_definition.h"

namespace kestrova::gtk {

// The window is created hidden.
[[nodiscard]] GtkWidget* make_toplevel(const WindowDefinition& definition);

// Gives the realized window its icon (null: none), on the native window so that windows created
// hidden carry it too.
void set_icon(GtkWidget* window, GdkPixbuf* icon);

// Shows the window as the definition asks (maximized, fullscreen, focus), if it is visible.
void show_as_defined(const WindowDefinition& definition, GtkWidget* window);

}  // namespace kestrova::gtk
