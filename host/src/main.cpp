// Start-up: the builder steps in their order, then the host runs until the application exits.
// The command line is not read: everything the host needs is built into the executable.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/commands/dispatch.h"
#include "app/context.h"
#include "app/embedded_assets.h"
#include "app/tray/tray_event.h"
#include "app/tray/tray_menu.h"
#include "shell/host.h"
#include "shell/net/websocket_plugin.h"

namespace {

constexpr int start_failure_status = 101;
constexpr const char* start_failure_message = "kestrova-assistant: failed to start";

}  // namespace

int main() {
  kestrova::HostBuilder builder;
  builder.plugin(kestrova::make_websocket_plugin());
  builder.invoke_handler(kestrova::dispatch_command);
  builder.tray(kestrova::build_tray_menu());
  builder.on_tray_event(kestrova::on_tray_event);

  kestrova::HostConfig config = kestrova::build_context();
  config.assets = kestrova::find_embedded_asset;

  auto ran = builder.run(std::move(config));
  if (!ran) {
    std::fprintf(stderr, "%s: %s\n", start_failure_message, ran.error().c_str());
    std::fflush(stderr);
    return start_failure_status;
  }
  return EXIT_SUCCESS;
}
