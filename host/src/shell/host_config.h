#pragma once
// Everything the shell is given at start: built into the executable, nothing read from disk.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window/window_definition.h"

namespace kestrova {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;  // 8-bit R, G, B, A per pixel, rows from the top
};

struct PackageInfo {
  std::string product_name;
  std::string version;  // as the pages receive it
  std::string authors;
  std::string description;
};

struct TraySettings {
  RgbaImage icon;  // made at build time from icons/Square44x44Logo.png
};

// Finds the stored (compressed) bytes of an asset by its exact path.
using AssetLookup = std::function<std::optional<std::span<const std::uint8_t>>(std::string_view path)>;

struct HostConfig {
  PackageInfo package;
  std::vector<WindowDefinition> windows;
  TraySettings tray;
  std::vector<std::string> http_scope;  // URL patterns the native HTTP operation may request
  std::string open_rule;                // regular expression an external address must match
  // Host modules offered to pages: "application", "event", "window", "os", "http", "process",
  // "shell", "notification". A page's call to a module not listed is refused.
  std::vector<std::string> modules;
  RgbaImage default_window_icon;
  AssetLookup assets;
  // Start windows defined hidden load their pages once a page reports that it is drawn
  // ("app.drawn"), or after this long at the latest (shell/window/held_pages.h). Zero: every start
  // window loads its page at once.
  std::chrono::milliseconds hidden_pages_wait{0};
};

}  // namespace kestrova
