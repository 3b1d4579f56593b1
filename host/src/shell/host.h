#pragma once
// The host builder: main registers the plug-ins and handlers, then runs the host with the
// application context. run() returns only when the host could not start.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/bridge/command.h"
#include "shell/bridge/plugin.h"
#include "shell/host_config.h"
#include "shell/tray.h"

namespace kestrova {

class HostBuilder {
 public:
  HostBuilder& plugin(std::unique_ptr<Plugin> plugin);
  HostBuilder& invoke_handler(CommandHandler handler);
  HostBuilder& tray(TrayDefinition tray);
  HostBuilder& on_tray_event(TrayEventHandler handler);

  // Creates the tray and the configured windows and enters the event loop on this thread.
  // Returns the reason when the host cannot start.
  [[nodiscard]] std::expected<void, std::string> run(HostConfig config);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler command_handler_;
  std::optional<TrayDefinition> tray_;
  TrayEventHandler tray_handler_;
};

}  // namespace kestrova
