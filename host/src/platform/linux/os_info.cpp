/*
 * Names the machine through uname's machine field, or "unknown", and gives a fixed platform name.
 */
#include "platform/os_info.h"

#include <sys/utsname.h>

namespace kestrova::platform {

std::string os_arch() {
  struct utsname names {};
  if (uname(&names) != 0 || names.machine[0] == '\0') return "unknown";
  return names.machine;
}

std::string os_platform() { return "linux"; }

}  // namespace kestrova::platform
