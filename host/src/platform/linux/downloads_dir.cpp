#include "platform/downloads_dir.h"

#include <glib.h>

#include <cstdlib>
#include <optional>
#include <system_error>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// A folder that is the home folder itself is no Downloads folder: that is how a user turns the
// folder off, and a download there could replace any file of the home that an address names.
std::optional<fs::path> unless_home(std::optional<fs::path> folder, const std::optional<fs::path>& home) {
  if (folder && same_folder(*folder, home ? *home : fs::path(g_get_home_dir()))) return std::nullopt;
  return folder;
}

// The download entry of user-dirs.dirs as GLib reads it (once per process). GLib answers an entry
// that names the home folder itself with the home folder.
std::optional<fs::path> user_dirs_entry() {
  const gchar* entry = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (entry == nullptr || entry[0] != '/') return std::nullopt;
  return fs::path(entry);
}

}  // namespace

std::expected<fs::path, std::string> downloads_dir() {
  const std::optional<fs::path> home = absolute_env("HOME");
  for (const auto& candidate :
       {unless_home(absolute_env("XDG_DOWNLOAD_DIR"), home), unless_home(user_dirs_entry(), home),
        home ? std::optional<fs::path>(*home / "Downloads") : std::nullopt}) {
    if (candidate && is_folder(*candidate)) return *candidate;
  }
  return std::unexpected("no Downloads folder exists");
}

}  // namespace kestrova::platform
