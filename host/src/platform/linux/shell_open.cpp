/*
 * Hands a URI to GIO's default handler and turns a launch failure into an error text.
 */
#include "platform/shell_open.h"

#include <gio/gio.h>

#include <memory>

namespace kestrova::platform {
namespace {
// Frees the GError that GIO fills in on failure when the unique_ptr goes out of scope.
struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
}  // namespace

std::expected<void, std::string> open_with_default_handler(const std::string& uri) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) return {};
  const ErrorPtr error(raw);
  std::string text = "cannot open the address";
  // The text gets GLib's message when one is present.
  if (error && error->message) text += std::string(": ") + error->message;
  return std::unexpected(text);
}

}  // namespace kestrova::platform
