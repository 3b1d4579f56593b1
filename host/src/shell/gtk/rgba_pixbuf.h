#pragma once
// Raw RGBA pixels (as built into the executable) as a GdkPixbuf for window and tray icons.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gtk/gobject_ptr.h"
#include "shell/host_config.h"

namespace kestrova::gtk {

// Null when the image's size and pixel count disagree.
[[nodiscard]] GObjectPtr<GdkPixbuf> make_rgba_pixbuf(const RgbaImage& image);

}  // namespace kestrova::gtk
