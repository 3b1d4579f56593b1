#pragma once
// Case rules of protocol text (schemes, host names, header names): ASCII letters only, whatever
// the locale. Any thread may call.
#include <string>
#include <string_view>

namespace kestrova {

[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kestrova
