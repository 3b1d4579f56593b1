#pragma once
// Bytes from the network become JSON text: invalid UTF-8 sequences are replaced with U+FFFD,
// so writing the answer as JSON can never fail on them. Any thread may call.
#include <string>
#include <string_view>

namespace kestrova {

[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

}  // namespace kestrova
