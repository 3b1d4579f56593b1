/*
 * Builds the tray definition with one enabled quit item. Its id comes from quit_item_id, which is
 * the id the tray event handler compares clicks against.
 */
#include "app/tray/tray_menu.h"

#include <string>

#include "app/context.h"

namespace kestrova {

TrayDefinition build_tray_menu() {
  TrayDefinition tray;
  tray.items.push_back(TrayMenuItem{
      .id = std::string(quit_item_id),
      .title = "退出" + std::string(product_name),
      .enabled = true,
      .selected = false,
      .accelerator = std::nullopt,
  });
  return tray;
}

}  // namespace kestrova
