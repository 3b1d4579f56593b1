#include "platform/installer_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/app_data_dir.h"

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view folder_prefix = "upgrade-";
constexpr std::string_view folder_template = "upgrade-XXXXXX";

// A folder this program made for an earlier upgrade: its name's shape, a real folder (not a link
// to one), this user's, and untouched for longer than it is kept.
bool is_old_upgrade_folder(const fs::path& entry, std::time_t now) {
  const std::string name = entry.filename().string();
  if (!name.starts_with(folder_prefix) || name.size() != folder_template.size()) return false;
  struct stat info {};
  if (::lstat(entry.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  return now - info.st_mtime > std::chrono::seconds(upgrade_folder_kept_for).count();
}

void remove_old_upgrade_folders(const fs::path& root) {
  const std::time_t now = std::time(nullptr);
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_old_upgrade_folder(it->path(), now)) continue;
    std::error_code ignored;  // a folder that cannot go now goes with a later upgrade
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace

std::expected<fs::path, std::string> new_upgrade_folder(const fs::path& root) {
  remove_old_upgrade_folders(root);
  std::string path = (root / folder_template).string();
  // mkdtemp makes a folder that did not exist a moment before, with mode 0700.
  if (::mkdtemp(path.data()) == nullptr) {
    return std::unexpected("cannot make a folder below " + root.string() + ": " + std::strerror(errno));
  }
  return fs::path(path);
}

std::expected<fs::path, std::string> new_installer_folder() {
  const auto root = ensure_installer_dir();
  if (!root) return root;
  return new_upgrade_folder(*root);
}

}  // namespace kestrova::platform
