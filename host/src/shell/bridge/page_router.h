#pragma once
// Routes the calls a page posts through the bridge (see BRIDGE.md) to the host's modules,
// the product's command dispatcher and the plug-ins. Main thread only.
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.h"
#include "shell/bridge/command.h"
#include "shell/bridge/page.h"
#include "shell/bridge/plugin.h"
#include "shell/bridge/reply.h"
#include "shell/host_config.h"
#include "shell/json.h"
#include "shell/window/windows.h"

namespace kestrova {

class EventBus;

// Carries out a native HTTP request for a page ({method, url, headers, body, timeout, responseType}).
using HttpRequestHandler = std::function<void(const Json& args, Reply reply)>;
// Opens an address that passed the open rule in the user's default handler.
using OpenExternalHandler = std::function<std::expected<void, std::string>(const std::string& address)>;

struct PageRouterDeps {
  const HostConfig* config = nullptr;
  AppHandle* app = nullptr;
  PageSink* sink = nullptr;
  CommandHandler commands;
  HttpRequestHandler http;  // empty: the HTTP module is not offered
  std::vector<Plugin*> plugins;
  OpenExternalHandler open_external;  // empty: the platform's default handler
  std::function<void()> page_drawn;   // a page is on screen ("app.drawn"); may be empty
};

class PageRouter {
 public:
  explicit PageRouter(PageRouterDeps deps);
  PageRouter(const PageRouter&) = delete;
  PageRouter& operator=(const PageRouter&) = delete;
  PageRouter(PageRouter&&) = delete;
  PageRouter& operator=(PageRouter&&) = delete;
  ~PageRouter();

  // One message as the page posted it: the text of {"op": ..., "args": {...}}.
  void handle(const PageRef& page, std::string_view message, Reply reply);
  // The page has gone (reload or window destroyed): drop its listeners, tell the plug-ins.
  void page_gone(PageId page);
  // Host events (window created / moved, upgrade progress) go through the same bus as page emits.
  void emit(const std::string& event, const Json& payload, const std::string& source_label);

 private:
  PageRouterDeps deps_;
  std::unique_ptr<EventBus> events_;
};

}  // namespace kestrova
