#pragma once
// What the pages may learn about the machine: its processor architecture and platform name.
#include <string>

namespace kestrova::platform {

// The machine architecture as the kernel names it, e.g. "x86_64" or "aarch64";
// "unknown" when it cannot be read.
[[nodiscard]] std::string os_arch();
// The platform name, "linux" on this build.
[[nodiscard]] std::string os_platform();

}  // namespace kestrova::platform
