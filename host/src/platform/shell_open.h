#pragma once
// Opens an external address (or a file URI) in the user's default handler for its scheme.
// No shell and no command line are involved: the address is handed to the desktop as one value.
// Main thread only.
#include <expected>
#include <string>

namespace kestrova::platform {

[[nodiscard]] std::expected<void, std::string> open_with_default_handler(const std::string& uri);

}  // namespace kestrova::platform
