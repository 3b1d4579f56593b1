#pragma once
// Where one upgrade keeps the installer it checks and starts: a new folder of its own, so that
// two upgrades at the same moment (two running copies of the program, say) never write, check or
// start each other's file. Any thread.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace kestrova::platform {

// How long an upgrade's folder is kept: its installer may still be running from it.
inline constexpr std::chrono::hours upgrade_folder_kept_for{24};

// Removes the folders that earlier upgrades made below `root` more than a day ago (nothing else
// there is touched), then makes a new one, readable and writable by this user only (0700).
[[nodiscard]] std::expected<std::filesystem::path, std::string> new_upgrade_folder(
    const std::filesystem::path& root);

// new_upgrade_folder below the private installer folder of the cache folder (made when missing).
[[nodiscard]] std::expected<std::filesystem::path, std::string> new_installer_folder();

}  // namespace kestrova::platform
