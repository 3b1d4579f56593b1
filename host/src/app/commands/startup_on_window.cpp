#include "app/commands/startup_on_window.h"

namespace kestrova {

// Placeholder until the start-at-login entry is built: touches nothing.
std::expected<bool, std::string> startup_on_window(bool /*startup*/) {
  return std::unexpected("startup entry is not available in this build");
}

}  // namespace kestrova
