#pragma once
// The application context: everything the shell is given at start, fixed at build time.
#include <string_view>

#include "shell/host_config.h"

namespace kestrova {

inline constexpr std::string_view product_name = "Kestrova助手";
inline constexpr std::string_view product_version = "1.0.3";

// Builds the context; `assets` is left empty for main to fill with the embedded table.
[[nodiscard]] HostConfig build_context();

}  // namespace kestrova
