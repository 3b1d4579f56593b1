#pragma once
// The start-at-login switch: turns the per-user entry on or off and reports whether it is on
// afterwards. Main thread only.
#include <expected>
#include <string>

namespace kestrova {

[[nodiscard]] std::expected<bool, std::string> startup_on_window(bool startup);

}  // namespace kestrova
