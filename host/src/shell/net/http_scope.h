#pragma once
// The HTTP scope: the only addresses the native HTTP operation may request. A pattern is an
// origin followed by a path pattern, e.g. "https://127.0.0.1:8443/*"; an address is in scope
// when its scheme, host and port equal the pattern's (default ports filled in) and its path
// matches the pattern's path ("*" at the end admits any rest). Any thread may call.
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

[[nodiscard]] bool url_in_scope(std::string_view url, std::span<const std::string> patterns);

}  // namespace kestrova
