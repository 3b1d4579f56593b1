/*
 * Turns a built-in RGBA pixel span into a GdkPixbuf, and refuses any image whose stated size does
 * not match its byte count.
 */
#include "shell/gtk/rgba_pixbuf.h"

#include <cstddef>

namespace kestrova::gtk {

GObjectPtr<GdkPixbuf> make_rgba_pixbuf(const RgbaImage& image) {
  // The product is taken in size_t; a 44 by 44 image, for example, needs 7744 bytes.
  const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) return nullptr;
  // g_bytes_new copies the pixels, so the pixbuf does not rely on the span's storage.
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new(image.pixels.data(), image.pixels.size()));
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                                         image.height, image.width * 4));
}

}  // namespace kestrova::gtk
