#pragma once
// The per-user data folder of this application: $XDG_DATA_HOME (default ~/.local/share) followed by
// the bundle identifier. The web storage of every window and the token key live in it.
#include <expected>
#include <filesystem>
#include <string>

namespace kestrova::platform {

// Only computes the path; nothing is created.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_data_dir();

// Computes the path and creates the folder (and missing parents) with mode 0700 if it is absent.
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_app_data_dir();

}  // namespace kestrova::platform
