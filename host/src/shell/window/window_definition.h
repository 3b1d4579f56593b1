#pragma once
// Creation options of one window, as the application context defines "login" and "small" and as
// pages pass them when they create "layout" and "upgrade". Sizes and positions are logical pixels.
#include <expected>
#include <optional>
#include <string>

#include "shell/json.h"

namespace kestrova {

struct WindowDefinition {
  std::string label;
  std::string url = "/";  // page path within the host's page origin
  std::optional<std::string> user_agent;
  bool center = false;
  std::optional<double> x, y;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  // Set by the host for the windows it makes at start, never read from a page's request: see
  // PageViewOptions::start_window.
  bool start_window = false;
};

// The range the window system can place and size a window in (X11 uses 16-bit coordinates).
inline constexpr double min_window_coordinate = -32768;
inline constexpr double max_window_coordinate = 32767;
inline constexpr double max_window_extent = 32767;

// Reads the page's camelCase option keys ("url", "center", "decorations", "width", "minWidth",
// "alwaysOnTop", ...) over `base`; members it does not know are ignored. A known member of the
// wrong JSON type, or a size or position that is not finite or out of the window system's range,
// is an error naming it.
[[nodiscard]] std::expected<WindowDefinition, std::string> read_window_options(const Json& options,
                                                                               WindowDefinition base);

}  // namespace kestrova
