#pragma once
// StreamedGet with a libcurl transfer of its own, driven on the calling (worker) thread.
#include <memory>
#include <string>

#include "app/upgrade/streamed_get.h"

namespace kestrova::upgrade {

// `extra_ca_file`: one CA trusted besides the system's (empty: none).
[[nodiscard]] std::unique_ptr<StreamedGet> make_curl_streamed_get(TransferBounds bounds, std::string extra_ca_file);

}  // namespace kestrova::upgrade
