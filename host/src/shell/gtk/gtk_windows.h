#pragma once
// The shell's windows on GTK: one toplevel with one web view per label. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shell/bridge/page.h"
#include "shell/bridge/reply.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/host_config.h"
#include "shell/window/windows.h"

namespace kestrova::gtk {

struct WindowEntry;

// What the windows report to the rest of the shell (the page router).
struct WindowEvents {
  // A bridge message from a page: the text the page posted.
  std::function<void(const PageRef& page, std::string_view message, Reply reply)> message;
  // A page has gone: its window loaded another page or was destroyed. Reported from the main
  // loop, never from inside the window operation that caused it.
  std::function<void(PageId page)> page_gone;
  // The window's outer position changed (physical pixels).
  std::function<void(const std::string& label, PhysicalPosition position)> moved;
};

class GtkWindows final : public Windows {
 public:
  GtkWindows(WebKitWebContext* context, const RgbaImage& icon);
  GtkWindows(const GtkWindows&) = delete;
  GtkWindows& operator=(const GtkWindows&) = delete;
  GtkWindows(GtkWindows&&) = delete;
  GtkWindows& operator=(GtkWindows&&) = delete;
  ~GtkWindows() override;

  void set_events(WindowEvents events);

  WindowResult create(const WindowDefinition& definition) override;
  // Creates the window as create() does, but its page waits for load_page().
  WindowResult create_holding_page(const WindowDefinition& definition);
  // Loads the page a window created by create_holding_page() waits for; nothing otherwise.
  WindowResult load_page(std::string_view label);
  [[nodiscard]] bool exists(std::string_view label) const override;
  [[nodiscard]] std::vector<std::string> labels() const override;

  WindowResult show(std::string_view label) override;
  WindowResult hide(std::string_view label) override;
  WindowResult close(std::string_view label) override;
  WindowResult set_focus(std::string_view label) override;
  WindowResult minimize(std::string_view label) override;
  WindowResult unminimize(std::string_view label) override;
  WindowResult maximize(std::string_view label) override;
  WindowResult unmaximize(std::string_view label) override;
  WindowResult toggle_maximize(std::string_view label) override;
  std::expected<bool, std::string> is_visible(std::string_view label) const override;
  std::expected<bool, std::string> is_minimized(std::string_view label) const override;
  std::expected<bool, std::string> is_maximized(std::string_view label) const override;
  std::expected<PhysicalSize, std::string> outer_size(std::string_view label) const override;
  std::expected<PhysicalPosition, std::string> outer_position(std::string_view label) const override;
  WindowResult set_position(std::string_view label, PhysicalPosition position) override;
  std::expected<std::optional<Monitor>, std::string> current_monitor(std::string_view label) const override;
  WindowResult start_drag(std::string_view label) override;
  WindowResult on_close_requested(std::string_view label, CloseRequestedListener listener) override;

  // The web view of a window, or null.
  [[nodiscard]] WebKitWebView* view_of(std::string_view label) const;
  // The web view currently running `page`, or null when that page has gone.
  [[nodiscard]] WebKitWebView* view_of_page(PageId page) const;
  [[nodiscard]] bool page_alive(PageId page) const { return view_of_page(page) != nullptr; }

  // Signal entry points (called from the entries' GTK callbacks).
  void page_committed(WindowEntry& entry);
  void page_process_ended(WindowEntry& entry, WebKitWebProcessTerminationReason reason);
  void bridge_message(WindowEntry& entry, JSCValue* value, WebKitScriptMessageReply* reply);
  void position_changed(WindowEntry& entry);
  bool close_requested(WindowEntry& entry);  // true: keep the window
  void destroyed(WindowEntry& entry);

 private:
  WindowResult make_window(const WindowDefinition& definition, bool load_now);
  [[nodiscard]] WindowEntry* find(std::string_view label) const;
  [[nodiscard]] std::expected<WindowEntry*, std::string> get(std::string_view label) const;
  void report_page_gone(PageId page);

  WebKitWebContext* context_;
  GObjectPtr<GdkPixbuf> icon_;
  WindowEvents events_;
  std::map<std::string, std::unique_ptr<WindowEntry>, std::less<>> entries_;
  PageId next_page_ = 1;
};

}  // namespace kestrova::gtk
