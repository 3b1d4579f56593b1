#pragma once
// The per-user folders of this application, named after its bundle identifier: the data folder
// ($XDG_DATA_HOME, default ~/.local/share) holds the web storage of every window and the token
// key; the cache folder ($XDG_CACHE_HOME, default ~/.cache) the web view's caches. Everything that
// stores per-user data derives its folder from here, so the two can never disagree.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::platform {

inline constexpr std::string_view app_identifier = "com.qv.quorvel.reception";

// Only computes the path; nothing is created. A relative $XDG_DATA_HOME is ignored (XDG rule);
// without $HOME the user's home from the password database is used.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_data_dir();
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_cache_dir();

// Computes the path and creates the folder (and missing parents) with mode 0700; a folder of
// ours that exists with wider rights is narrowed to 0700.
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_app_data_dir();
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_app_cache_dir();
// The folder below the cache folder that holds each upgrade's own folder, where its installer is
// copied, checked and started from: only this user can write it (0700), unlike the Downloads
// folder. Created as above.
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_installer_dir();

}  // namespace kestrova::platform
