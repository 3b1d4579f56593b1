#pragma once
// The host's single entry for the commands pages call by name. Registered with the host builder as
// its command handler; called on the main thread. Every call is answered exactly once.
#include "shell/bridge/command.h"

namespace kestrova {

void dispatch_command(CommandCall call);

}  // namespace kestrova
