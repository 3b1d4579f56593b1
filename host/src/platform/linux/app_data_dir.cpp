/*
 * Resolves the Linux per-user folders from the XDG variables or from the home folder. The ensure_
 * variants build each path one component at a time and then verify the final folder.
 */
#include "platform/app_data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kestrova::platform {
namespace {

using Path = std::expected<std::filesystem::path, std::string>;

Path home() {
  // Only an absolute HOME is taken. Otherwise the passwd entry comes from getpwuid_r with a 16 KiB
  // buffer, and any failure there ends in the error below.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::filesystem::path(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::unexpected(
      std::string("the home folder is unknown: HOME is not an absolute path and the user has no home"));
}

// Per the XDG base-directory rules a relative value of the variable is ignored.
Path base_dir(const char* variable, const char* fallback_below_home) {
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/')
    return std::filesystem::path(xdg);
  auto base = home();
  if (!base) return base;
  return *base / fallback_below_home;
}

Path ensure_private(Path dir) {
  if (!dir) return dir;
  std::filesystem::path partial;
  // mkdir is called on every prefix starting from the root. EEXIST is tolerated so that existing
  // parents pass, and missing ones are created with mode 0700.
  for (const auto& part : *dir) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return std::unexpected("cannot create the folder " + partial.string() + ": " + std::strerror(errno));
    }
  }
  struct stat info {};
  // lstat does not follow links, so a symbolic link, or a file that mkdir reported as existing,
  // fails here as not a folder.
  if (lstat(dir->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::unexpected("the folder " + dir->string() + " is not a folder");
  }
  // A folder owned by someone else is refused rather than narrowed.
  if (info.st_uid != getuid())
    return std::unexpected("the folder " + dir->string() + " belongs to another user");
  // Only the group and other bits matter. For example, 0755 is changed to 0700, while 0700 is left
  // untouched.
  if ((info.st_mode & 077) != 0 && chmod(dir->c_str(), 0700) != 0) {
    return std::unexpected("cannot make the folder " + dir->string() + " private: " + std::strerror(errno));
  }
  return dir;
}

}  // namespace

Path app_data_dir() {
  auto base = base_dir("XDG_DATA_HOME", ".local/share");
  if (!base) return base;
  return *base / app_identifier;
}

Path app_cache_dir() {
  auto base = base_dir("XDG_CACHE_HOME", ".cache");
  if (!base) return base;
  return *base / app_identifier;
}

Path ensure_app_data_dir() { return ensure_private(app_data_dir()); }

Path ensure_app_cache_dir() { return ensure_private(app_cache_dir()); }

Path ensure_installer_dir() {
  auto cache = app_cache_dir();
  if (!cache) return cache;
  // A missing cache folder is created here with mode 0700, but only the installers folder itself
  // is checked and narrowed.
  return ensure_private(*cache / "installers");
}

}  // namespace kestrova::platform
