#include "shell/host.h"

#include <utility>

// The builder's setters only collect what main registers; run() is the GTK shell's (shell/gtk).
namespace kestrova {

HostBuilder& HostBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  if (plugin) plugins_.push_back(std::move(plugin));
  return *this;
}

HostBuilder& HostBuilder::invoke_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

HostBuilder& HostBuilder::tray(TrayDefinition tray) {
  tray_ = std::move(tray);
  return *this;
}

HostBuilder& HostBuilder::on_tray_event(TrayEventHandler handler) {
  tray_handler_ = std::move(handler);
  return *this;
}

}  // namespace kestrova
