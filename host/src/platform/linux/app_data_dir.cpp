#include "platform/app_data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestrova::platform {
namespace {

constexpr const char* identifier = "com.qv.quorvel.reception";

// Per the XDG base-directory rules a relative $XDG_DATA_HOME is ignored.
std::expected<std::filesystem::path, std::string> data_home() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::filesystem::path(xdg);
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  return std::unexpected("neither XDG_DATA_HOME nor HOME names an absolute folder");
}

}  // namespace

std::expected<std::filesystem::path, std::string> app_data_dir() {
  auto base = data_home();
  if (!base) return base;
  return *base / identifier;
}

std::expected<std::filesystem::path, std::string> ensure_app_data_dir() {
  auto dir = app_data_dir();
  if (!dir) return dir;
  std::filesystem::path partial;
  for (const auto& part : *dir) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return std::unexpected("cannot create the folder " + partial.string() + ": " + std::strerror(errno));
    }
  }
  struct stat info {};
  if (stat(dir->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::unexpected("the data folder " + dir->string() + " is not a folder");
  }
  return dir;
}

}  // namespace kestrova::platform
