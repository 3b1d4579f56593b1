#pragma once
// The upgrade command's task: runs on the worker pool, downloads, checks and starts the
// installer, and answers the call once when it ends (the answer is dropped if the calling page
// has gone by then).
#include "app/upgrade/download_update.h"
#include "shell/bridge/command.h"

namespace kestrova {

// With the build's own transfer, signature check, Downloads folder and start.
void upgrade_task(CommandCall call);

// With `deps` for everything but the progress events, which go out through the calling window.
void upgrade_task_with(CommandCall call, upgrade::DownloadDeps deps);

}  // namespace kestrova
