/*
 * Builds a GtkStatusIcon and its menu from the tray definition, and turns the icon's and the
 * items' GTK signals into tray events for the handler. Three icon signals and one per menu item go
 * to static callbacks that receive `this` or a MenuItemData as user data. Each callback measures
 * the icon where needed and calls deliver, which runs the handler and catches anything it throws.
 * A one-shot timer checks a few seconds after creation whether a tray host embedded the icon. The
 * destructor cancels that timer if it is pending, clears the connections and then destroys the
 * menu.
 */
#include "shell/gtk/tray_icon.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "shell/gtk/rgba_pixbuf.h"
#include "shell/main_thread.h"

// GtkStatusIcon is deprecated in GTK 3, yet it is the only tray API here that reports a left
// click; the deprecation warnings are silenced around its calls only.
#define KESTROVA_STATUS_ICON_BEGIN G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#define KESTROVA_STATUS_ICON_END G_GNUC_END_IGNORE_DEPRECATIONS

namespace kestrova::gtk {
namespace {

// Tray hosts embed new icons within moments; after this long without one there is none.
constexpr guint embed_wait_seconds = 3;

}  // namespace

// The menu is built before the icon exists, so a right click can never find it missing.
TrayIcon::TrayIcon(const TrayDefinition& definition, const RgbaImage& image, AppHandle& app,
                   TrayEventHandler handler)
    : app_(app), handler_(std::move(handler)) {
  require_main_thread("TrayIcon");
  build_menu(definition);
  const auto pixbuf = make_rgba_pixbuf(image);
  KESTROVA_STATUS_ICON_BEGIN
  icon_.reset(pixbuf ? gtk_status_icon_new_from_pixbuf(pixbuf.get()) : gtk_status_icon_new());
  if (definition.tooltip) gtk_status_icon_set_tooltip_text(icon_.get(), definition.tooltip->c_str());
  gtk_status_icon_set_title(icon_.get(), g_get_application_name());
  gtk_status_icon_set_visible(icon_.get(), TRUE);
  KESTROVA_STATUS_ICON_END
  connections_.push_back(connect_signal(icon_.get(), "activate", on_activate, this));
  connections_.push_back(connect_signal(icon_.get(), "popup-menu", on_popup_menu, this));
  connections_.push_back(connect_signal(icon_.get(), "button-press-event", on_button_press, this));
  // The source id is kept so that the destructor can cancel the check if the tray goes before it
  // fires.
  embed_check_ = g_timeout_add_seconds(embed_wait_seconds, check_embedded, this);
}

TrayIcon::~TrayIcon() {
  // Zero means the check already ran and removed its own source; removing it again would be an
  // error.
  if (embed_check_ != 0) g_source_remove(embed_check_);
  connections_.clear();
  // The connections go first, so no item callback is left wired to data in items_ while the menu
  // and its items are destroyed.
  if (menu_) gtk_widget_destroy(menu_.get());
}

void TrayIcon::build_menu(const TrayDefinition& definition) {
  menu_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));  // the floating reference becomes ours
  for (const auto& item : definition.items) {
    GtkWidget* widget = nullptr;
    // A selected item becomes a check item shown checked; every other item is a plain item.
    if (item.selected) {
      widget = gtk_check_menu_item_new_with_label(item.title.c_str());
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), TRUE);
    } else {
      widget = gtk_menu_item_new_with_label(item.title.c_str());
    }
    gtk_widget_set_sensitive(widget, item.enabled ? TRUE : FALSE);
    // Each item's data is a separate heap object, so its address, given to GTK as user data, stays
    // fixed while items_ grows.
    auto& data = items_.emplace_back(std::make_unique<MenuItemData>(MenuItemData{this, item.id}));
    connections_.push_back(connect_signal(widget, "activate", on_item_activate, data.get()));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
  }
  gtk_widget_show_all(menu_.get());
}

TrayRect TrayIcon::icon_rect() const {
  GdkRectangle area{};
  KESTROVA_STATUS_ICON_BEGIN
  const gboolean known = gtk_status_icon_get_geometry(icon_.get(), nullptr, &area, nullptr);
  KESTROVA_STATUS_ICON_END
  if (!known) return {};
  return TrayRect{static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
                  static_cast<double>(area.height)};
}

// Called from GTK signal handlers: nothing may escape into C code, and no failure ends the process.
void TrayIcon::deliver(const TrayEvent& event) {
  require_main_thread("TrayIcon::deliver");
  if (!handler_) return;
  try {
    handler_(app_, event);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrova-assistant: a tray event failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "kestrova-assistant: a tray event failed\n");
  }
}

void TrayIcon::on_activate(GtkStatusIcon*, gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  self->deliver(TrayLeftClick{self->icon_rect()});
}

// The menu is popped up at the icon before the handler hears of the right click.
void TrayIcon::on_popup_menu(GtkStatusIcon* icon, guint button, guint activate_time, gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  KESTROVA_STATUS_ICON_BEGIN
  gtk_menu_popup(GTK_MENU(self->menu_.get()), nullptr, nullptr, gtk_status_icon_position_menu, icon, button,
                 activate_time);
  KESTROVA_STATUS_ICON_END
  self->deliver(TrayRightClick{self->icon_rect()});
}

// GtkStatusIcon has no double-click signal; the second press of a double click says so. Its two
// single presses still arrive as "activate".
gboolean TrayIcon::on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  // Only a double press of the primary button counts. Returning FALSE lets the press go on to
  // GTK's own handling.
  if (event->type == GDK_2BUTTON_PRESS && event->button == 1)
    self->deliver(TrayDoubleClick{self->icon_rect()});
  return FALSE;
}

void TrayIcon::on_item_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<MenuItemData*>(data);
  // Menu clicks carry the fixed tray_id and the item's id, not the icon's position.
  item->owner->deliver(TrayMenuClick{tray_id, item->id});
}

gboolean TrayIcon::check_embedded(gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  // The id is cleared first because returning G_SOURCE_REMOVE ends this source, and the destructor
  // must not remove it a second time.
  self->embed_check_ = 0;
  KESTROVA_STATUS_ICON_BEGIN
  const gboolean embedded = gtk_status_icon_is_embedded(self->icon_.get());
  KESTROVA_STATUS_ICON_END
  if (!embedded) {
    // This is only reported; the icon object stays and the program carries on.
    std::fprintf(stderr, "kestrova-assistant: no system tray found; running without a tray icon\n");
    std::fflush(stderr);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace kestrova::gtk
