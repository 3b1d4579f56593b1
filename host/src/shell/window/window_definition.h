#pragma once
// Creation options of one window, as the application context defines "login" and "small" and as
// pages pass them when they create "layout" and "upgrade". Sizes and positions are logical pixels.
#include <optional>
#include <string>

#include "shell/json.h"

namespace kestrova {

struct WindowDefinition {
  std::string label;
  std::string url = "/";  // page path within the host's page origin
  std::optional<std::string> user_agent;
  bool file_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool hidden_title = false;
  bool accept_first_mouse = false;
};

// Reads the page's camelCase option keys ("url", "center", "decorations", "width", "minWidth",
// "alwaysOnTop", ...) over the defaults; members it does not know are ignored. A known member
// of the wrong JSON type is an error naming it.
[[nodiscard]] std::optional<std::string> read_window_options(const Json& options, WindowDefinition& into);

}  // namespace kestrova
