#include "app/context.h"

#include "app/icons.h"
#include "app/semantic_version.h"
#include "build_settings.h"

namespace kestrova {
namespace {

WindowDefinition login_window() {
  WindowDefinition w;
  w.label = "login";
  w.url = "/login";
  w.user_agent = std::nullopt;
  w.center = true;
  w.x = std::nullopt;
  w.y = std::nullopt;
  w.width = 430;
  w.height = 660;
  w.resizable = false;
  w.closable = true;
  w.title = "Kestrova助手-登录";
  w.fullscreen = false;
  w.focus = true;
  w.transparent = false;
  w.maximized = false;
  w.visible = true;
  w.decorations = false;
  w.always_on_top = false;
  w.skip_taskbar = false;
  return w;
}

// The floating badge: hidden at start; its page (and its real-time client) starts with the login
// form drawn (HostConfig::hidden_pages_wait).
WindowDefinition small_window() {
  WindowDefinition w;
  w.label = "small";
  w.url = "/floating";
  w.user_agent = std::nullopt;
  w.center = false;
  w.x = 1500;
  w.y = 800;
  w.width = 164;
  w.height = 38;
  w.resizable = false;
  w.closable = true;
  w.title = "Kestrova助手-浮窗";
  w.fullscreen = false;
  w.focus = true;
  w.transparent = true;
  w.maximized = false;
  w.visible = false;
  w.decorations = false;
  w.always_on_top = true;
  w.skip_taskbar = true;
  return w;
}

static_assert(parse_semantic_version(product_version).has_value(),
              "the product version must be a semantic version");

}  // namespace

HostConfig build_context() {
  // The literal is checked at compile time (below), so the parse cannot fail here.
  const auto version = parse_semantic_version(product_version);

  HostConfig config;
  config.package.product_name = std::string(product_name);
  config.package.version = version ? to_string(*version) : std::string(product_version);
  config.package.authors = "you";
  config.package.description = "Kestrova助手";

  config.windows = {login_window(), small_window()};

  config.tray.icon = RgbaImage{tray_icon_size, tray_icon_size, tray_icon_rgba()};

  // Scheme, host and port of each origin must match exactly; any path below it is admitted.
  config.http_scope = {std::string(build::lan_server) + "/*", std::string(build::api_base) + "/*"};
  config.open_rule = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";
  config.modules = {"application", "event", "window", "os", "http", "process", "shell", "notification"};
  config.default_window_icon =
      RgbaImage{default_window_icon_size, default_window_icon_size, default_window_icon_rgba()};
  // "small" exists from the start, but its page (and its real-time client) starts once the login
  // form is on screen: loading both at once slows the page a person waits for. A login takes far
  // longer than the wait, so the badge is running long before anyone can log in.
  config.hidden_pages_wait = std::chrono::seconds(5);
  return config;
}

}  // namespace kestrova
