/*
 * Turns a page's JSON window options into a WindowDefinition layered over a base definition.
 * read_window_options walks fixed key tables and hands each key to a small reader. A reader writes
 * the member only when the key is present and well typed, and returns error text otherwise; the
 * first error stops the whole read. Numeric readers also pass values through check_range against
 * one of three ranges. The url, whether given or inherited from the base, must be a path within
 * the host's origin.
 */
#include "shell/window/window_definition.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrova {
namespace {

// Example: key "center" with "a boolean" gives: invalid window option "center": expected a
// boolean.
std::string type_error(std::string_view key, std::string_view expected) {
  return "invalid window option \"" + std::string(key) + "\": expected " + std::string(expected);
}

// Each reader leaves `into` alone when the key is absent and returns the error text on a type mismatch.
std::optional<std::string> read_bool(const Json& options, std::string_view key, bool& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (!it->is_boolean()) return type_error(key, "a boolean");
  into = it->get<bool>();
  return std::nullopt;
}

// Inclusive bounds; the error text prints them truncated to whole numbers.
struct Range {
  double low;
  double high;
};
// Low bound 1 means a width or height of 0 is refused, while minimum and maximum sizes may be 0.
constexpr Range extent{1, max_window_extent};  // width, height
constexpr Range limit{0, max_window_extent};   // minimum and maximum sizes
constexpr Range coordinate{min_window_coordinate, max_window_coordinate};

// Sizes and positions reach the window system as integers: NaN, infinities and values outside
// its range would wrap or be cut somewhere on the way.
std::optional<std::string> check_range(std::string_view key, double value, Range range) {
  // isfinite rejects NaN and infinities before the bounds are compared. Example: a width of 40000
  // fails with "expected a number from 1 to 32767".
  if (std::isfinite(value) && value >= range.low && value <= range.high) return std::nullopt;
  return "invalid window option \"" + std::string(key) + "\": expected a number from " +
         std::to_string(static_cast<long>(range.low)) + " to " +
         std::to_string(static_cast<long>(range.high));
}

std::optional<std::string> read_number(const Json& options, std::string_view key, Range range, double& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (!it->is_number()) return type_error(key, "a number");
  const double value = it->get<double>();
  if (auto e = check_range(key, value, range)) return e;
  into = value;
  return std::nullopt;
}

// Optional members also take null, which means "none".
std::optional<std::string> read_optional_number(const Json& options, std::string_view key, Range range,
                                                std::optional<double>& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  // Null clears a value the base may have set, unlike an absent key, which keeps it.
  if (it->is_null()) {
    into.reset();
    return std::nullopt;
  }
  if (!it->is_number()) return type_error(key, "a number or null");
  const double value = it->get<double>();
  if (auto e = check_range(key, value, range)) return e;
  into = value;
  return std::nullopt;
}

std::optional<std::string> read_text(const Json& options, std::string_view key, std::string& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (!it->is_string()) return type_error(key, "a text");
  into = it->get<std::string>();
  return std::nullopt;
}

std::optional<std::string> read_optional_text(const Json& options, std::string_view key,
                                              std::optional<std::string>& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (it->is_null()) {
    into.reset();
    return std::nullopt;
  }
  if (!it->is_string()) return type_error(key, "a text or null");
  into = it->get<std::string>();
  return std::nullopt;
}

// A window only ever loads pages of the host's own origin: the url is a path, never an address.
std::optional<std::string> check_page_path(std::string_view url) {
  // Example: "/login" passes; "login", the empty string, "//host/x" and "/\host" fail, since a
  // leading "//" or "/\" would name a host rather than a path.
  const bool is_path = url.starts_with('/') && !url.starts_with("//") && !url.starts_with("/\\");
  if (!is_path) {
    return "invalid window option \"url\": expected a path within the page origin beginning with \"/\", got "
           "\"" +
           std::string(url) + "\"";
  }
  return std::nullopt;
}

}  // namespace

std::expected<WindowDefinition, std::string> read_window_options(const Json& options, WindowDefinition base) {
  // Null options mean none were given: the base comes back untouched, without the url check below.
  if (options.is_null()) return base;
  if (!options.is_object()) return std::unexpected(std::string("invalid window options: expected an object"));

  // Members are overwritten in place, so every key the options omit keeps its base value.
  WindowDefinition d = std::move(base);
  using BoolKey = std::pair<std::string_view, bool WindowDefinition::*>;
  // Each entry ties a JSON key to the member it fills; start_window has no entry, so options can
  // never set it.
  static constexpr BoolKey bool_keys[] = {
      {"center", &WindowDefinition::center},
      {"resizable", &WindowDefinition::resizable},
      {"closable", &WindowDefinition::closable},
      {"fullscreen", &WindowDefinition::fullscreen},
      {"focus", &WindowDefinition::focus},
      {"transparent", &WindowDefinition::transparent},
      {"maximized", &WindowDefinition::maximized},
      {"visible", &WindowDefinition::visible},
      {"decorations", &WindowDefinition::decorations},
      {"alwaysOnTop", &WindowDefinition::always_on_top},
      {"skipTaskbar", &WindowDefinition::skip_taskbar},
  };
  struct OptionalNumberKey {
    std::string_view key;
    std::optional<double> WindowDefinition::*member;
    Range range;
  };
  static constexpr OptionalNumberKey optional_number_keys[] = {
      {"x", &WindowDefinition::x, coordinate},           {"y", &WindowDefinition::y, coordinate},
      {"minWidth", &WindowDefinition::min_width, limit}, {"minHeight", &WindowDefinition::min_height, limit},
      {"maxWidth", &WindowDefinition::max_width, limit}, {"maxHeight", &WindowDefinition::max_height, limit},
  };

  // Wraps error text as the failure result. The checks below stop at the first error, in this
  // fixed order: url, sizes, optional numbers, flags, title, userAgent.
  const auto failed = [](std::string text) { return std::unexpected(std::move(text)); };
  if (auto e = read_text(options, "url", d.url)) return failed(*e);
  // Runs even when "url" is absent, so a base url that is not a path also fails.
  if (auto e = check_page_path(d.url)) return failed(*e);
  if (auto e = read_number(options, "width", extent, d.width)) return failed(*e);
  if (auto e = read_number(options, "height", extent, d.height)) return failed(*e);
  for (const auto& [key, member, range] : optional_number_keys) {
    // d.*member writes through the pointer to member, so one loop serves all six optional numbers
    // with their own ranges.
    if (auto e = read_optional_number(options, key, range, d.*member)) return failed(*e);
  }
  for (const auto& [key, member] : bool_keys) {
    if (auto e = read_bool(options, key, d.*member)) return failed(*e);
  }
  if (auto e = read_text(options, "title", d.title)) return failed(*e);
  if (auto e = read_optional_text(options, "userAgent", d.user_agent)) return failed(*e);
  return d;
}

}  // namespace kestrova
