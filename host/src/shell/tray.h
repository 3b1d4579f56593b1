/*
 * Declares a tray's menu items and tooltip and the events a tray reports. A menu click names the
 * tray and the item, while left, right and double clicks carry the icon's rectangle. A handler
 * receives one TrayEvent together with the AppHandle.
 */
#pragma once
// Tray definition and tray events as the shell knows them.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrova {

class AppHandle;

struct TrayMenuItem {
  std::string id;
  std::string title;
  bool enabled = true;
  bool selected = false;
  std::optional<std::string> accelerator;
};

struct TrayDefinition {
  std::vector<TrayMenuItem> items;
  std::optional<std::string> tooltip;
};

struct TrayRect {
  double x = 0, y = 0, width = 0, height = 0;
};
struct TrayMenuClick {
  std::string tray_id;
  std::string item_id;
};
struct TrayLeftClick {
  TrayRect icon;
};
struct TrayRightClick {
  TrayRect icon;
};
struct TrayDoubleClick {
  TrayRect icon;
};
using TrayEvent = std::variant<TrayMenuClick, TrayLeftClick, TrayRightClick, TrayDoubleClick>;

using TrayEventHandler = std::function<void(AppHandle&, const TrayEvent&)>;

}  // namespace kestrova
