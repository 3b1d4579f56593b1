#include "app/tray/tray_event.h"

#include <type_traits>

#include "app/tray/tray_menu.h"

namespace kestrova {
namespace {

constexpr std::string_view main_label = "layout";
constexpr std::string_view login_label = "login";

// A failure of any operation ends the handling of the click; nothing is reported.
void bring_back_main_window(Windows& windows) {
  // Shown when hidden; a failed question skips the show.
  if (const auto visible = windows.is_visible(main_label); visible && !*visible) {
    if (!windows.show(main_label)) return;
  }
  // A window that may be minimized is restored, shown and focused. One that is visible and not
  // minimized stays as it is, even when covered, and one just shown above gets no focus.
  if (const auto minimized = windows.is_minimized(main_label); minimized && !*minimized) return;
  if (!windows.unminimize(main_label)) return;
  if (!windows.show(main_label)) return;
  (void)windows.set_focus(main_label);
}

void on_left_click(Windows& windows) {
  if (windows.exists(main_label)) return bring_back_main_window(windows);
  if (!windows.exists(login_label)) return;
  const auto visible = windows.is_visible(login_label);
  if (visible && !*visible) (void)windows.show(login_label);
}

}  // namespace

void on_tray_event(AppHandle& app, const TrayEvent& event) {
  std::visit(
      [&app](const auto& e) {
        using Kind = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Kind, TrayMenuClick>) {
          if (e.item_id == quit_item_id) app.exit(0);  // at once: no question, no closing first
        } else if constexpr (std::is_same_v<Kind, TrayLeftClick>) {
          on_left_click(app.windows());
        }
        // Right click: the shell has already opened the menu. Double click: its clicks come as left clicks.
      },
      event);
}

}  // namespace kestrova
