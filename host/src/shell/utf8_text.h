#pragma once
// UTF-8 checks for bytes that come from outside (network, URLs, file paths, unprotected tokens).
// Any thread may call.
#include <string>
#include <string_view>

namespace kestrova {

// The bytes with each maximal ill-formed subsequence replaced by one U+FFFD (the practice Unicode
// recommends and browsers follow), so the result can always be written as JSON text.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
// U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

}  // namespace kestrova
