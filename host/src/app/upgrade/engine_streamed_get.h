#pragma once
// StreamedGet on the host's shared transfer engine. The transfer runs on the engine's thread;
// the download's handler runs on the calling (worker) thread, one chunk at a time. At most one
// chunk waits between the two: while it waits, the transfer pauses. So memory holds a chunk or
// two whatever the size, and file work never holds up the other transfers.
#include <memory>

#include "app/upgrade/streamed_get.h"
#include "shell/net/transfer.h"

namespace kestrova::upgrade {

[[nodiscard]] std::unique_ptr<StreamedGet> make_engine_streamed_get(TransferEngine& engine);

}  // namespace kestrova::upgrade
