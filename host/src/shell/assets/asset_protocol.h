#pragma once
// Serving the embedded assets: request URL -> bytes + MIME type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/host_config.h"

namespace kestrova {

struct AssetResponse {
  std::vector<std::uint8_t> body;
  std::string mime;
};

// `request_path` is the URL's path part as the web view gives it, possibly still carrying a query
// or fragment. Returns nothing only when not even the page shell can be served.
[[nodiscard]] std::optional<AssetResponse> serve_asset(std::string_view request_path, const AssetLookup& lookup);

}  // namespace kestrova
