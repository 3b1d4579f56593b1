/*
 * Starts the shell on GTK and runs it until the main loop ends. It opens the display, makes the
 * private data and cache folders, then builds a RunningShell piece by piece: web context, windows,
 * automation, page sink, app handle, optional http module, held pages and the page router, each
 * getting pointers to pieces built before it. Window events are wired into the router, the
 * configured windows are created, and then the tray icon. Any failure before gtk_main returns its
 * error, and the partly built shell is then torn down.
 */
#include <algorithm>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <utility>

#include "build_settings.h"
#include "platform/app_data_dir.h"
#include "shell/bridge/page_router.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gtk_app_handle.h"
#include "shell/gtk/gtk_page_sink.h"
#include "shell/gtk/gtk_windows.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/tray_icon.h"
#include "shell/gtk/web_context.h"
#include "shell/host.h"
#include "shell/net/build_trust.h"
#include "shell/net/http_module.h"
#include "shell/net/transfer.h"
#include "shell/window/held_pages.h"

namespace kestrova {
namespace {

// Size of the pool the app handle runs its work on; the pool is joined in ~RunningShell.
constexpr std::size_t worker_threads = 4;

// Exact string match against config.modules; the http module is built only when this holds.
bool offers(const HostConfig& config, std::string_view module) {
  return std::ranges::find(config.modules, module) != config.modules.end();
}

// Everything the running shell owns, in build order (torn down in reverse).
struct RunningShell {
  HostConfig config;
  boost::asio::thread_pool workers{worker_threads};
  // Declared before app and http, so it is destroyed after both, which hold references to it.
  TransferEngine transfers{tls_trust_from_build()};
  gtk::GObjectPtr<WebKitWebContext> context;
  std::unique_ptr<gtk::GtkWindows> windows;
  std::unique_ptr<gtk::GtkPageSink> sink;
  std::unique_ptr<gtk::GtkAppHandle> app;
  std::unique_ptr<gtk::TrayIcon> tray;
  std::unique_ptr<HttpModule> http;
  std::unique_ptr<PageRouter> router;
  std::unique_ptr<HeldPages> held_pages;

  explicit RunningShell(HostConfig c) : config(std::move(c)) {}
  RunningShell(const RunningShell&) = delete;
  RunningShell& operator=(const RunningShell&) = delete;
  RunningShell(RunningShell&&) = delete;
  RunningShell& operator=(RunningShell&&) = delete;
  // The body runs before any member is destroyed: the router goes first, then join blocks until
  // the workers' queued tasks finish, so transfers, the app handle and the windows still exist
  // while they run.
  ~RunningShell() {
    router.reset();
    workers.join();
  }
};

}  // namespace

std::expected<void, std::string> HostBuilder::run(HostConfig config) {
  gtk::choose_painting();
  if (auto display = gtk::open_display(); !display) return std::unexpected(display.error());
  // Once the display is open: marks this thread as the main thread and routes posted tasks to idle
  // sources.
  gtk::install_main_thread_poster();
  g_set_application_name(config.package.product_name.c_str());

  // The storage folders are private before the web view writes the first byte into them.
  const auto data_dir = platform::ensure_app_data_dir();
  // These errors return before the shell exists, so nothing needs tearing down.
  if (!data_dir) return std::unexpected(data_dir.error());
  const auto cache_dir = platform::ensure_app_cache_dir();
  if (!cache_dir) return std::unexpected(cache_dir.error());

  auto shell = std::make_unique<RunningShell>(std::move(config));
  // Refers into the shell, so deps.config below stays valid as long as the router does.
  const HostConfig& cfg = shell->config;
  auto context =
      gtk::make_web_context({data_dir->string(), cache_dir->string()}, cfg.assets,
                            {std::string(build::stand_in_certificate_pem()), api_host_from_build()});
  if (!context) return std::unexpected(context.error());
  shell->context = std::move(*context);
  // Takes the context raw; the context is declared earlier and so outlives the windows.
  shell->windows = std::make_unique<gtk::GtkWindows>(shell->context.get(), cfg.default_window_icon);
  gtk::enable_automation(shell->context.get(), *shell->windows, cfg.package.product_name,
                         cfg.package.version);
  shell->sink = std::make_unique<gtk::GtkPageSink>(*shell->windows);
  shell->app = std::make_unique<gtk::GtkAppHandle>(*shell->windows, shell->workers, shell->transfers);

  PageRouterDeps deps;
  deps.config = &cfg;
  deps.app = shell->app.get();
  deps.sink = shell->sink.get();
  deps.commands = command_handler_;
  // Without "http" in the modules, deps.http stays empty and no HttpModule exists.
  if (offers(cfg, "http")) {
    shell->http = std::make_unique<HttpModule>(shell->transfers, cfg.http_scope);
    deps.http = [http = shell->http.get()](const Json& args, Reply reply) {
      http->request(args, std::move(reply));
    };
  }
  // Held pages load a window's page by label through load_page and schedule their waits with
  // run_after.
  shell->held_pages = std::make_unique<HeldPages>(
      [windows = shell->windows.get()](const std::string& label) { return windows->load_page(label); },
      gtk::run_after);
  // Each page_drawn report from the router calls release on the held pages.
  deps.page_drawn = [held = shell->held_pages.get()] { held->release(); };
  for (auto& plugin : plugins_) {
    plugin->attach(*shell->sink);
    deps.plugins.push_back(plugin.get());
  }
  shell->router = std::make_unique<PageRouter>(std::move(deps));
  // Set afterwards because the router itself needs the app handle in its deps.
  shell->app->set_router(shell->router.get());

  PageRouter& router = *shell->router;
  shell->windows->set_events({
      .message = [&router](const PageRef& page, std::string_view message,
                           Reply reply) { router.handle(page, message, std::move(reply)); },
      .page_gone = [&router](PageId page) { router.page_gone(page); },
      .moved =
          [&router](const std::string& label, PhysicalPosition position) {
            router.emit("kestrova://move", Json{{"x", position.x}, {"y", position.y}}, label);
          },
  });

  // A zero or negative wait turns holding off, so every page loads at once.
  const bool hold_hidden_pages = cfg.hidden_pages_wait.count() > 0;
  // Copied so that start_window can be set without changing the config; without a graphics
  // processor start windows draw without compositing.
  for (auto definition : cfg.windows) {
    definition.start_window = true;
    // Example: with a 500 ms wait, a window with visible false is created holding its page and its
    // label is held; a visible window loads at once.
    const bool hold = hold_hidden_pages && !definition.visible;
    auto created = hold ? shell->windows->create_holding_page(definition) : shell->windows->create(definition);
    // The first window that fails ends run; windows already made go with the shell.
    if (!created) {
      return std::unexpected("cannot create the window \"" + definition.label + "\": " + created.error());
    }
    if (hold) shell->held_pages->hold(definition.label);
  }
  shell->held_pages->start(cfg.hidden_pages_wait);

  // After the windows: their pages start loading in their own processes meanwhile.
  if (tray_) shell->tray = std::make_unique<gtk::TrayIcon>(*tray_, cfg.tray.icon, *shell->app, tray_handler_);

  // Blocks until the loop quits; the shell is then destroyed on return.
  gtk_main();
  return {};
}

}  // namespace kestrova
