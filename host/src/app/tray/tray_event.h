#pragma once
// What a tray event does: the quit item ends the process, a left click brings the main window
// (or, before a login, the login window) back. Keeps no state. Main thread only.
#include "shell/app_handle.h"
#include "shell/tray.h"

namespace kestrova {

void on_tray_event(AppHandle& app, const TrayEvent& event);

}  // namespace kestrova
