#include "app/upgrade/installer_version.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrova::upgrade {
namespace {

// The dot-separated parts, each a non-empty run of digits with its leading zeros dropped;
// nullopt when the text is not of that form.
std::optional<std::vector<std::string_view>> numeric_parts(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    parts.push_back(part);
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// Whole numbers of any length, compared without converting them.
int compare_numbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

bool is_newer_release(std::string_view signed_version, std::string_view running) {
  running = running.substr(0, running.find_first_of("-+"));
  const auto candidate = numeric_parts(signed_version);
  const auto current = numeric_parts(running);
  if (!candidate || !current) return false;
  const std::size_t length = std::max(candidate->size(), current->size());
  for (std::size_t i = 0; i < length; ++i) {
    const std::string_view a = i < candidate->size() ? (*candidate)[i] : "0";
    const std::string_view b = i < current->size() ? (*current)[i] : "0";
    if (const int order = compare_numbers(a, b); order != 0) return order > 0;
  }
  return false;
}

}  // namespace kestrova::upgrade
