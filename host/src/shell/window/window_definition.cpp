#include "shell/window/window_definition.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrova {
namespace {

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

std::optional<std::string> read_number(const Json& options, std::string_view key, double& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (!it->is_number()) return type_error(key, "a number");
  into = it->get<double>();
  return std::nullopt;
}

// Optional members also take null, which means "none".
std::optional<std::string> read_optional_number(const Json& options, std::string_view key,
                                                std::optional<double>& into) {
  const auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  if (it->is_null()) {
    into.reset();
    return std::nullopt;
  }
  if (!it->is_number()) return type_error(key, "a number or null");
  into = it->get<double>();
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
  const bool is_path = url.starts_with('/') && !url.starts_with("//") && !url.starts_with("/\\");
  if (!is_path) {
    return "invalid window option \"url\": expected a path within the page origin beginning with \"/\", got "
           "\"" +
           std::string(url) + "\"";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_window_options(const Json& options, WindowDefinition& into) {
  if (options.is_null()) return std::nullopt;
  if (!options.is_object()) return std::string("invalid window options: expected an object");

  WindowDefinition d = into;
  using BoolKey = std::pair<std::string_view, bool WindowDefinition::*>;
  static constexpr BoolKey bool_keys[] = {
      {"center", &WindowDefinition::center},
      {"resizable", &WindowDefinition::resizable},
      {"maximizable", &WindowDefinition::maximizable},
      {"minimizable", &WindowDefinition::minimizable},
      {"closable", &WindowDefinition::closable},
      {"fullscreen", &WindowDefinition::fullscreen},
      {"focus", &WindowDefinition::focus},
      {"transparent", &WindowDefinition::transparent},
      {"maximized", &WindowDefinition::maximized},
      {"visible", &WindowDefinition::visible},
      {"decorations", &WindowDefinition::decorations},
      {"alwaysOnTop", &WindowDefinition::always_on_top},
      {"contentProtected", &WindowDefinition::content_protected},
      {"skipTaskbar", &WindowDefinition::skip_taskbar},
      {"fileDropEnabled", &WindowDefinition::file_drop_enabled},
      {"hiddenTitle", &WindowDefinition::hidden_title},
      {"acceptFirstMouse", &WindowDefinition::accept_first_mouse},
  };
  using OptionalNumberKey = std::pair<std::string_view, std::optional<double> WindowDefinition::*>;
  static constexpr OptionalNumberKey optional_number_keys[] = {
      {"x", &WindowDefinition::x},
      {"y", &WindowDefinition::y},
      {"minWidth", &WindowDefinition::min_width},
      {"minHeight", &WindowDefinition::min_height},
      {"maxWidth", &WindowDefinition::max_width},
      {"maxHeight", &WindowDefinition::max_height},
  };

  if (auto e = read_text(options, "url", d.url)) return e;
  if (auto e = check_page_path(d.url)) return e;
  if (auto e = read_number(options, "width", d.width)) return e;
  if (auto e = read_number(options, "height", d.height)) return e;
  for (const auto& [key, member] : optional_number_keys) {
    if (auto e = read_optional_number(options, key, d.*member)) return e;
  }
  for (const auto& [key, member] : bool_keys) {
    if (auto e = read_bool(options, key, d.*member)) return e;
  }
  if (auto e = read_text(options, "title", d.title)) return e;
  if (auto e = read_optional_text(options, "userAgent", d.user_agent)) return e;

  into = std::move(d);
  return std::nullopt;
}

}  // namespace kestrova
