#pragma once
// The tray icon in the desktop's notification area (XEmbed system tray), with the tray menu.
// Left click, right click (which also opens the menu), double click and menu item clicks reach
// the handler on the main thread. Without a tray host the program runs on without an icon and
// says so once on stderr. Main thread only.
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/app_handle.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/host_config.h"
#include "shell/tray.h"

namespace kestrova::gtk {

class TrayIcon {
 public:
  TrayIcon(const TrayDefinition& definition, const RgbaImage& image, AppHandle& app,
           TrayEventHandler handler);
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  TrayIcon(TrayIcon&&) = delete;
  TrayIcon& operator=(TrayIcon&&) = delete;
  ~TrayIcon();

  // The id menu clicks carry as their tray's id.
  static constexpr const char* tray_id = "main";

 private:
  struct MenuItemData {
    TrayIcon* owner;
    std::string id;
  };

  static void on_activate(GtkStatusIcon* icon, gpointer data);
  static void on_popup_menu(GtkStatusIcon* icon, guint button, guint activate_time, gpointer data);
  static gboolean on_button_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer data);
  static void on_item_activate(GtkMenuItem* item, gpointer data);
  static gboolean check_embedded(gpointer data);

  void build_menu(const TrayDefinition& definition);
  [[nodiscard]] TrayRect icon_rect() const;
  void deliver(const TrayEvent& event);

  AppHandle& app_;
  TrayEventHandler handler_;
  GObjectPtr<GtkStatusIcon> icon_;
  GObjectPtr<GtkWidget> menu_;  // sunk reference; destroyed with the tray
  std::vector<std::unique_ptr<MenuItemData>> items_;
  std::vector<SignalConnection> connections_;
  guint embed_check_ = 0;
};

}  // namespace kestrova::gtk
