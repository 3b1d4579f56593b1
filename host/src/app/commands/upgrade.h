#pragma once
// The upgrade command's task: runs on the worker pool and answers the call when it ends.
#include "shell/bridge/command.h"

namespace kestrova {

void upgrade_task(CommandCall call);

}  // namespace kestrova
