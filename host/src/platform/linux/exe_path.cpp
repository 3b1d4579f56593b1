#include "platform/exe_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrova::platform {

std::expected<std::string, std::string> current_exe_path() {
  // readlink does not say how long the target is: grow the buffer until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return std::unexpected(std::string("cannot read the executable's path from /proc/self/exe: ") +
                             std::strerror(errno));
    }
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kestrova::platform
