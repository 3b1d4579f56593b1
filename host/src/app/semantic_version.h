/*
 * Parses versions of the form MAJOR.MINOR.PATCH with an optional pre-release and build as
 * constexpr code, so a static_assert can reject a bad literal, and prints a parsed version back.
 * The build is cut off after the first '+', then the pre-release after the first '-' of what
 * remains. The core must then hold three numbers split by its first two dots. pre_release and
 * build are views, so the parsed text must outlive the result.
 */
#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-pre.release][+build]), parsed without allocation failures
// at compile time too, so the product's version literal is checked by the build.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Holds the parsed version; the numbers are unbounded up to 64 bits.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string_view pre_release;  // views into the parsed text
  std::string_view build;
};

namespace detail {

// Digits only, no leading zero unless it is "0", no overflow.
constexpr std::optional<std::uint64_t> parse_version_number(std::string_view text) {
  // Rejects "" and "01", while "0" passes.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The check comes before the multiply: value * 10 + digit fits only if value is at most (max -
    // digit) / 10.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric pre-release identifiers carry no
// leading zero.
constexpr bool valid_version_identifiers(std::string_view text, bool numeric_without_leading_zero) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part means a leading, trailing or doubled dot, as in "rc..1".
    if (part.empty()) return false;
    bool numeric = true;
    for (const char c : part) {
      const bool digit = c >= '0' && c <= '9';
      const bool other = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!digit && !other) return false;
      numeric = numeric && digit;
    }
    // With the flag set, "01" fails, but "0a" passes because it is not all digits.
    if (numeric_without_leading_zero && numeric && part.size() > 1 && part.front() == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace detail

constexpr std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // Build is split off first, so a '-' inside it stays in the build: "1.0.0+b-1" has build "b-1"
  // and no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    if (!detail::valid_version_identifiers(version.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  // For example, "1.0.0-rc.1" gives pre_release "rc.1" and core "1.0.0".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = text.substr(dash + 1);
    if (!detail::valid_version_identifiers(version.pre_release, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = detail::parse_version_number(text.substr(0, first));
  const auto minor = detail::parse_version_number(text.substr(first + 1, second - first - 1));
  const auto patch = detail::parse_version_number(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

[[nodiscard]] inline std::string to_string(const SemanticVersion& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  // Empty parts are left out; a parsed part is never empty, so printing a parse of valid text
  // gives the same text.
  if (!version.pre_release.empty()) text += "-" + std::string(version.pre_release);
  if (!version.build.empty()) text += "+" + std::string(version.build);
  return text;
}

}  // namespace kestrova
