#pragma once
// The trust this build was made with: the extra CA (for the service API's host only) and the
// stand-in service's certificate, both compiled in. A production build has neither.
#include <string>

#include "shell/net/transfer.h"

namespace kestrova {

[[nodiscard]] TlsTrust tls_trust_from_build();

// The host of the service API base address (the only host the extra trust is for).
[[nodiscard]] std::string api_host_from_build();

}  // namespace kestrova
