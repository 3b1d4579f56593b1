/*
 * Turns a URL path into text in two passes. The first pass turns escapes into raw bytes, and
 * to_valid_utf8 then repairs that byte string into valid UTF-8.
 */
#include "shell/assets/percent_decode.h"

#include <cstddef>
#include <optional>

#include "shell/utf8_text.h"

namespace kestrova {
namespace {

std::optional<unsigned> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::string percent_decode_path(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // Two characters must follow the '%'. "%41" gives 'A', "%e2%82%ac" gives the three bytes of
    // '€', and "%FF" gives a lone byte that the UTF-8 pass replaces.
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      const auto high = hex_value(encoded[i + 1]);
      const auto low = hex_value(encoded[i + 2]);
      if (high && low) {
        bytes.push_back(static_cast<char>((*high << 4) | *low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(encoded[i]);
  }
  return to_valid_utf8(bytes);
}

}  // namespace kestrova
