#pragma once
// The start-at-login switch: turns the per-user entry on or off and reports whether it is on
// afterwards. Main thread only.
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "platform/run_key.h"

namespace kestrova {

// The entry's value name in the user's Run key.
inline constexpr std::string_view startup_value_name = "Kestrova助手";

// Where the running executable's path comes from (raw bytes, as the system reports it).
using ExePathSource = std::function<std::expected<std::string, std::string>()>;

// Uses the platform's Run key and executable path.
[[nodiscard]] std::expected<bool, std::string> startup_on_window(bool startup);

// The same over any Run key and path source.
[[nodiscard]] std::expected<bool, std::string> startup_on_window(bool startup, platform::RunKey& run_key,
                                                                 const ExePathSource& exe_path);

}  // namespace kestrova
