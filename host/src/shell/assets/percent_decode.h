#pragma once
// Decoding the path of a request URL into text.
#include <string>
#include <string_view>

namespace kestrova {

// Replaces every "%XY" (two hexadecimal digits, either case) with its byte. An escape that is not
// followed by two hexadecimal digits ("%zz", "%4", a lone "%") is kept literally. The decoded bytes
// are then read as UTF-8: each maximal ill-formed subsequence becomes one U+FFFD, so the result is
// always valid UTF-8.
[[nodiscard]] std::string percent_decode_path(std::string_view encoded);

}  // namespace kestrova
