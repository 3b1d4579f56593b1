/*
 * Keeps the shell's windows in a map from label to WindowEntry, each pairing a GTK toplevel with
 * the WebKit view inside it, and routes that entry's GTK and WebKit signals back to the GtkWindows
 * that owns it. Each committed load gives a window a new page id; a page that goes (new load,
 * crash, destroyed window) is reported through events_.page_gone from the main loop. A bridge
 * message is passed to events_.message with a Reply only when its page is live, the host is ready
 * and the view shows an app page. The label operations look a window up first and fail with an
 * error text when it is absent.
 */
#include "shell/gtk/gtk_windows.h"

#include <cstdio>
#include <utility>

#include "shell/gtk/page_origin.h"
#include "shell/gtk/page_view.h"
#include "shell/gtk/popup_window.h"
#include "shell/gtk/rgba_pixbuf.h"
#include "shell/gtk/script_reply.h"
#include "shell/gtk/window_entry.h"
#include "shell/gtk/window_metrics.h"
#include "shell/gtk/window_toplevel.h"
#include "shell/main_thread.h"

namespace kestrova::gtk {
namespace {

// GDK numbers the primary mouse button 1; only presses of that button are kept for start_drag.
constexpr guint primary_button = 1;

// Each signal below gets the entry's address as user data; entries_ holds entries through
// unique_ptr, so that address stays put while the connections live.
WindowEntry& entry_of(gpointer data) { return *static_cast<WindowEntry*>(data); }

// --- GTK / WebKit callbacks: each forwards to the entry's owner -------------------------------

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new page id is taken only at commit, when the view's document is replaced; the other load
  // events are ignored.
  if (event == WEBKIT_LOAD_COMMITTED) entry_of(data).owner->page_committed(entry_of(data));
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  entry_of(data).owner->page_process_ended(entry_of(data), reason);
}

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  entry_of(data).owner->bridge_message(entry_of(data), value, reply);
  // TRUE tells WebKit the message is handled; the Reply built in bridge_message answers it.
  return TRUE;
}

// Remembered for start_drag: the page asks for a drag only after WebKit has seen the press, and
// by then GTK no longer has a current event.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type == GDK_BUTTON_PRESS && event->button == primary_button) {
    // Copied because GTK frees the event after the signal; each later primary press replaces the
    // copy.
    entry_of(data).last_press.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  }
  return FALSE;  // the page still gets the click
}

void on_view_close(WebKitWebView*, gpointer data) {
  // The page's own window.close() destroys the whole window through close(); its result is
  // dropped.
  WindowEntry& entry = entry_of(data);
  (void)entry.owner->close(entry.label);
}

gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  entry_of(data).owner->position_changed(entry_of(data));
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  // is_minimized reads this flag, which follows each window-state event.
  entry_of(data).minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  // TRUE stops GTK's default handling, so a refused close keeps the window; FALSE lets GTK destroy
  // it, which then reaches on_destroy.
  return entry_of(data).owner->close_requested(entry_of(data)) ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) { entry_of(data).owner->destroyed(entry_of(data)); }

void connect_entry(WindowEntry& entry, WebKitUserContentManager* manager) {
  auto& c = entry.connections;
  gpointer data = &entry;
  // The detail is this window's own handler name, so this connection receives only messages posted
  // to that handler.
  const std::string message_signal = "script-message-with-reply-received::" + entry.bridge_handler;
  c.push_back(connect_signal(manager, message_signal.c_str(), on_bridge_message, data));
  c.push_back(connect_signal(entry.view, "load-changed", on_load_changed, data));
  c.push_back(connect_signal(entry.view, "web-process-terminated", on_web_process_terminated, data));
  c.push_back(connect_signal(entry.view, "button-press-event", on_button_press, data));
  c.push_back(connect_signal(entry.view, "close", on_view_close, data));
  // Pop-ups get no entry, hence no user data.
  c.push_back(connect_signal(entry.view, "create", open_popup_view, nullptr));
  c.push_back(connect_signal(entry.window, "configure-event", on_configure, data));
  c.push_back(connect_signal(entry.window, "window-state-event", on_window_state, data));
  c.push_back(connect_signal(entry.window, "delete-event", on_delete, data));
  c.push_back(connect_signal(entry.window, "destroy", on_destroy, data));
}

std::string message_text(JSCValue* value) {
  // A string message is taken as it is; any other JS value is serialized to JSON text. A null
  // result from either call gives an empty string.
  GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

GtkWindows::GtkWindows(WebKitWebContext* context, const RgbaImage& icon)
    : context_(context), icon_(make_rgba_pixbuf(icon)) {}

GtkWindows::~GtkWindows() {
  // The shell lives until the process ends; if it is torn down anyway, no callback may reach it.
  for (auto& [label, entry] : entries_) entry->connections.clear();
}

// Handlers are read when each event happens, so events before this call are dropped and bridge
// messages fail as "not ready".
void GtkWindows::set_events(WindowEvents events) { events_ = std::move(events); }

WindowEntry* GtkWindows::find(std::string_view label) const {
  require_main_thread("a window operation");
  const auto it = entries_.find(label);
  return it == entries_.end() ? nullptr : it->second.get();
}

std::expected<WindowEntry*, std::string> GtkWindows::get(std::string_view label) const {
  if (WindowEntry* entry = find(label)) return entry;
  return std::unexpected("window not found: " + std::string(label));
}

WindowResult GtkWindows::create(const WindowDefinition& definition) { return make_window(definition, true); }

// The view is built but its address is held until load_page or show.
WindowResult GtkWindows::create_holding_page(const WindowDefinition& definition) {
  return make_window(definition, false);
}

WindowResult GtkWindows::load_page(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  // exchange empties held_url, so a second load_page or show never loads the page again; a window
  // made by create has nothing held and is left alone.
  if (auto url = std::exchange((*entry)->held_url, std::nullopt)) {
    webkit_web_view_load_uri((*entry)->view, page_address(*url).c_str());
  }
  return {};
}

WindowResult GtkWindows::make_window(const WindowDefinition& definition, bool load_now) {
  if (definition.label.empty()) return std::unexpected(std::string("a window needs a label"));
  // Labels are unique keys: a duplicate is refused before any widget is built.
  if (find(definition.label)) {
    return std::unexpected("a window with the label \"" + definition.label + "\" already exists");
  }
  auto entry = std::make_unique<WindowEntry>();
  entry->owner = this;
  entry->label = definition.label;
  entry->bridge_handler = new_bridge_handler_name();

  PageViewOptions options;
  options.label = definition.label;
  options.bridge_handler = entry->bridge_handler;
  options.user_agent = definition.user_agent;
  options.transparent = definition.transparent;
  options.start_window = definition.start_window;
  entry->view = make_page_view(context_, options);
  entry->window = make_toplevel(definition);
  gtk_container_add(GTK_CONTAINER(entry->window), GTK_WIDGET(entry->view));
  gtk_widget_show(GTK_WIDGET(entry->view));

  // Connected before the load starts, so the commit of the first load is seen.
  connect_entry(*entry, webkit_web_view_get_user_content_manager(entry->view));
  // Taken before the move: the unique_ptr is moved into the map but the WindowEntry it points to
  // stays where it is.
  WindowEntry& created = *entry;
  entries_.emplace(definition.label, std::move(entry));

  gtk_widget_realize(created.window);  // a hidden window has its native window, position and size too
  set_icon(created.window, icon_.get());
  if (load_now) {
    webkit_web_view_load_uri(created.view, page_address(definition.url).c_str());
  } else {
    created.held_url = definition.url;
  }
  show_as_defined(definition, created.window);
  return {};
}

bool GtkWindows::exists(std::string_view label) const { return find(label) != nullptr; }

std::vector<std::string> GtkWindows::labels() const {
  std::vector<std::string> result;
  for (const auto& [label, entry] : entries_) result.push_back(label);
  return result;
}

WindowResult GtkWindows::show(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  // Shown, a window's page is what a person waits for: it waits no longer.
  if (auto loaded = load_page(label); !loaded) return loaded;
  gtk_widget_show((*entry)->window);
  return {};
}

WindowResult GtkWindows::hide(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_widget_hide((*entry)->window);
  return {};
}

WindowResult GtkWindows::close(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_widget_destroy((*entry)->window);  // "destroy" forgets the entry
  return {};
}

WindowResult GtkWindows::set_focus(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_window_present(GTK_WINDOW((*entry)->window));
  return {};
}

WindowResult GtkWindows::minimize(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_window_iconify(GTK_WINDOW((*entry)->window));
  return {};
}

WindowResult GtkWindows::unminimize(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_window_deiconify(GTK_WINDOW((*entry)->window));
  return {};
}

WindowResult GtkWindows::maximize(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_window_maximize(GTK_WINDOW((*entry)->window));
  return {};
}

WindowResult GtkWindows::unmaximize(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  gtk_window_unmaximize(GTK_WINDOW((*entry)->window));
  return {};
}

WindowResult GtkWindows::toggle_maximize(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  auto* window = GTK_WINDOW((*entry)->window);
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

std::expected<bool, std::string> GtkWindows::is_visible(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return gtk_widget_get_visible((*entry)->window) != FALSE;
}

std::expected<bool, std::string> GtkWindows::is_minimized(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return (*entry)->minimized;
}

std::expected<bool, std::string> GtkWindows::is_maximized(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return gtk_window_is_maximized(GTK_WINDOW((*entry)->window)) != FALSE;
}

std::expected<PhysicalSize, std::string> GtkWindows::outer_size(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return outer_size_of(GTK_WINDOW((*entry)->window));
}

std::expected<PhysicalPosition, std::string> GtkWindows::outer_position(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return outer_position_of(GTK_WINDOW((*entry)->window));
}

WindowResult GtkWindows::set_position(std::string_view label, PhysicalPosition position) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  move_to(GTK_WINDOW((*entry)->window), position);
  return {};
}

std::expected<std::optional<Monitor>, std::string> GtkWindows::current_monitor(std::string_view label) const {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  return monitor_of(GTK_WINDOW((*entry)->window));
}

WindowResult GtkWindows::start_drag(std::string_view label) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  // last_press holds a copied button-press event, so the cast is back to the type it was made
  // from.
  const auto* press = reinterpret_cast<const GdkEventButton*>((*entry)->last_press.get());
  // Null before any primary press in this page, and again after each commit resets it.
  if (!press) return std::unexpected(std::string("no mouse press to move the window from"));
  gtk_window_begin_move_drag(GTK_WINDOW((*entry)->window), static_cast<gint>(press->button),
                             static_cast<gint>(press->x_root), static_cast<gint>(press->y_root), press->time);
  return {};
}

WindowResult GtkWindows::on_close_requested(std::string_view label, CloseRequestedListener listener) {
  auto entry = get(label);
  if (!entry) return std::unexpected(entry.error());
  // Empty listeners are not stored, so close_requested can call each one without a check.
  if (listener) (*entry)->close_listeners.push_back(std::move(listener));
  return {};
}

WebKitWebView* GtkWindows::view_of(std::string_view label) const {
  const WindowEntry* entry = find(label);
  return entry ? entry->view : nullptr;
}

WebKitWebView* GtkWindows::view_of_page(PageId page) const {
  require_main_thread("GtkWindows::view_of_page");
  // 0 means no page: the id before the first commit and after a crash.
  if (page == 0) return nullptr;
  // A linear scan; ids don't repeat because next_page_ is only ever incremented.
  for (const auto& [label, entry] : entries_) {
    if (entry->page == page) return entry->view;
  }
  return nullptr;
}

// --- signal entry points ------------------------------------------------------------------------

void GtkWindows::page_committed(WindowEntry& entry) {
  const PageId old = entry.page;
  // Each commit, a reload or navigation in the same window included, takes the next id, so
  // deliveries aimed at the old id find no view.
  entry.page = next_page_++;
  // A press on the old page must not start a drag for the new one.
  entry.last_press.reset();
  // The old id is reported after the new one is set; the 0 from a first commit is skipped by
  // report_page_gone.
  report_page_gone(old);
}

void GtkWindows::page_process_ended(WindowEntry& entry, WebKitWebProcessTerminationReason reason) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose
  const char* why =
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went over the memory limit" : "crashed";
  // Whatever the page had asked for is no longer awaited.
  report_page_gone(std::exchange(entry.page, 0));
  // PageRestarts decides from its record of earlier ends; false leaves the view on the dead page
  // with page id 0, so its bridge messages fail as "not ready".
  if (!entry.restarts.ended(PageRestarts::Clock::now())) {
    std::fprintf(
        stderr,
        "kestrova-assistant: the page of window \"%s\" %s again; it ends too often to be loaded again\n",
        entry.label.c_str(), why);
    return;
  }
  std::fprintf(stderr, "kestrova-assistant: the page of window \"%s\" %s; loading it again\n",
               entry.label.c_str(), why);
  // The reload's commit gives the entry a new page id.
  webkit_web_view_reload(entry.view);
}

void GtkWindows::bridge_message(WindowEntry& entry, JSCValue* value, WebKitScriptMessageReply* reply) {
  require_main_thread("GtkWindows::bridge_message");
  // Made first so each early return below still answers the page; page_alive lets the reply tell
  // whether its page still exists.
  Reply answer = make_script_reply(reply, jsc_value_get_context(value), entry.page,
                                   [this](PageId page) { return page_alive(page); });
  // Page 0 means no commit yet or a crashed page; an empty message handler means set_events has
  // not supplied one.
  if (entry.page == 0 || !events_.message) {
    answer.fail("the host is not ready");
    return;
  }
  // The navigation policy keeps app windows on their origin; should anything else ever run in
  // one, it gets no answer but this.
  const char* uri = webkit_web_view_get_uri(entry.view);
  if (uri == nullptr || !is_app_page(uri)) {
    answer.fail("the host answers only pages of " + std::string(page_origin));
    return;
  }
  const std::string text = message_text(value);
  events_.message(PageRef{entry.page, entry.label}, text, std::move(answer));
}

void GtkWindows::position_changed(WindowEntry& entry) {
  // A hidden window's position is not tracked until it is shown.
  if (!gtk_widget_get_visible(entry.window)) return;
  const PhysicalPosition now = outer_position_of(GTK_WINDOW(entry.window));
  // Configure events also come for resizes; only a real move is reported, and the first position
  // seen while visible is reported too.
  if (entry.last_position && entry.last_position->x == now.x && entry.last_position->y == now.y) return;
  entry.last_position = now;
  if (events_.moved) events_.moved(entry.label, now);
}

bool GtkWindows::close_requested(WindowEntry& entry) {
  // Every listener is asked (each may act, e.g. hide the window); one refusal keeps the window.
  // A copy: a listener may add another.
  const auto listeners = entry.close_listeners;
  bool refused = false;
  // listener() is called before ||, so a refusal never skips the listeners after it.
  for (const auto& listener : listeners) refused = listener() || refused;
  return refused;
}

void GtkWindows::destroyed(WindowEntry& entry) {
  const auto it = entries_.find(entry.label);
  // Only the entry this destroy belongs to is removed; an unknown label, or one now naming another
  // entry, leaves the map as it is.
  if (it == entries_.end() || it->second.get() != &entry) return;
  const PageId page = entry.page;
  // Moved out before the erase, so the entry this handler still reads lives until the function
  // ends.
  auto gone = std::move(it->second);
  entries_.erase(it);
  gone->connections.clear();  // the view may outlive its window (WebDriver keeps refs)
  // Reported after the entry is gone, so view_of_page no longer finds this page.
  report_page_gone(page);
}

void GtkWindows::report_page_gone(PageId page) {
  if (page == 0 || !events_.page_gone) return;
  // From the loop: the operation that made the page go (often the page's own call) finishes first.
  auto notify = events_.page_gone;
  post_to_main([notify, page] { notify(page); });
}

}  // namespace kestrova::gtk
