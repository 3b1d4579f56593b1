#pragma once
// The full path of the running executable, as the system reports it (bytes; on Linux they need not
// be valid UTF-8). Any thread.
#include <expected>
#include <string>

namespace kestrova::platform {

[[nodiscard]] std::expected<std::string, std::string> current_exe_path();

}  // namespace kestrova::platform
