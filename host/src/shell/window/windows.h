#pragma once
// The window operations of the desktop shell, by label. Main thread only: GTK is touched only
// there. The GTK implementation lives in shell/gtk; tests use a fake.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window/window_definition.h"

namespace kestrova {

struct PhysicalSize {
  int width = 0;
  int height = 0;
};
struct PhysicalPosition {
  int x = 0;
  int y = 0;
};
struct Monitor {
  std::string name;
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1.0;
};

using WindowResult = std::expected<void, std::string>;

// Called on a close request from the window system (not on a page's own close).
// Return true to refuse the close.
using CloseRequestedListener = std::function<bool()>;

class Windows {
 public:
  Windows() = default;
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  Windows(Windows&&) = delete;
  Windows& operator=(Windows&&) = delete;
  virtual ~Windows() = default;

  // Creates the window and starts loading its page. Fails when the label is taken.
  virtual WindowResult create(const WindowDefinition& definition) = 0;
  [[nodiscard]] virtual bool exists(std::string_view label) const = 0;
  [[nodiscard]] virtual std::vector<std::string> labels() const = 0;

  virtual WindowResult show(std::string_view label) = 0;
  virtual WindowResult hide(std::string_view label) = 0;
  virtual WindowResult close(std::string_view label) = 0;  // destroys; close listeners are not asked
  virtual WindowResult set_focus(std::string_view label) = 0;
  virtual WindowResult minimize(std::string_view label) = 0;
  virtual WindowResult unminimize(std::string_view label) = 0;
  virtual WindowResult maximize(std::string_view label) = 0;
  virtual WindowResult unmaximize(std::string_view label) = 0;
  virtual WindowResult toggle_maximize(std::string_view label) = 0;
  virtual std::expected<bool, std::string> is_visible(std::string_view label) const = 0;
  virtual std::expected<bool, std::string> is_minimized(std::string_view label) const = 0;
  virtual std::expected<bool, std::string> is_maximized(std::string_view label) const = 0;
  virtual std::expected<PhysicalSize, std::string> outer_size(std::string_view label) const = 0;
  virtual std::expected<PhysicalPosition, std::string> outer_position(std::string_view label) const = 0;
  virtual WindowResult set_position(std::string_view label, PhysicalPosition position) = 0;
  virtual std::expected<std::optional<Monitor>, std::string> current_monitor(std::string_view label) const = 0;
  // Starts a mouse move of the window from the last primary-button press on its page.
  virtual WindowResult start_drag(std::string_view label) = 0;

  // Adds a close-request listener; listeners live as long as the window.
  virtual WindowResult on_close_requested(std::string_view label, CloseRequestedListener listener) = 0;
};

}  // namespace kestrova
