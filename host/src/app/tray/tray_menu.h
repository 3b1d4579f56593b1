#pragma once
// The tray's menu: one item that ends the program. Built once, at start-up.
#include <string_view>

#include "shell/tray.h"

namespace kestrova {

inline constexpr std::string_view quit_item_id = "quit";

[[nodiscard]] TrayDefinition build_tray_menu();

}  // namespace kestrova
