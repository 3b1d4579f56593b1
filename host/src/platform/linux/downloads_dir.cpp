#include "platform/downloads_dir.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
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

// One value of user-dirs.dirs as xdg-user-dirs writes it: "$HOME/rest" or "/absolute", in double
// quotes, with backslash escapes. Anything else is not a usable entry.
std::optional<fs::path> parse_value(std::string_view quoted, const std::optional<fs::path>& home) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  const std::string_view raw = quoted.substr(1, quoted.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
    value += raw[i];
  }
  constexpr std::string_view home_var = "$HOME";
  if (value.starts_with(home_var) && (value.size() == home_var.size() || value[home_var.size()] == '/')) {
    if (!home) return std::nullopt;
    return *home / value.substr(home_var.size() + (value.size() > home_var.size() ? 1 : 0));
  }
  if (value.starts_with('/')) return fs::path(value);
  return std::nullopt;
}

std::optional<fs::path> from_user_dirs_file(const std::optional<fs::path>& home) {
  std::optional<fs::path> config = absolute_env("XDG_CONFIG_HOME");
  if (!config && home) config = *home / ".config";
  if (!config) return std::nullopt;
  std::ifstream in(*config / "user-dirs.dirs");
  std::optional<fs::path> found;
  constexpr std::string_view key = "XDG_DOWNLOAD_DIR";
  for (std::string line; std::getline(in, line);) {
    std::string_view rest(line);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.starts_with(key)) continue;
    rest.remove_prefix(key.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.starts_with('=')) continue;
    rest.remove_prefix(1);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    if (auto value = parse_value(rest, home)) found = std::move(value);  // the last entry wins
  }
  return found;
}

}  // namespace

std::expected<fs::path, std::string> downloads_dir() {
  const std::optional<fs::path> home = absolute_env("HOME");
  for (const auto& candidate : {absolute_env("XDG_DOWNLOAD_DIR"), from_user_dirs_file(home),
                                home ? std::optional<fs::path>(*home / "Downloads") : std::nullopt}) {
    if (candidate && is_folder(*candidate)) return *candidate;
  }
  return std::unexpected("no Downloads folder exists");
}

}  // namespace kestrova::platform
