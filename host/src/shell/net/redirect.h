#pragma once
// How a request changes when the server redirects it, as browsers do it. Any thread may call.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// 301, 302, 303, 307 and 308 with a Location are followed; other statuses are final answers.
[[nodiscard]] bool is_followed_redirect(long status);

struct HopRequest {
  std::string method;
  std::optional<std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The request for the next hop: a POST after 301 or 302, and anything but GET or HEAD after 303,
// becomes a GET without body and without the headers that described the body; 307 and 308 keep
// method and body.
[[nodiscard]] HopRequest redirected_request(long status, HopRequest request);

// The scheme of an absolute URL, lower case ("" when there is none).
[[nodiscard]] std::string url_scheme(std::string_view url);

}  // namespace kestrova
