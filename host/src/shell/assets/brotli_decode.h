#pragma once
// Decompressing one Brotli stream (RFC 7932) held in memory.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

// Decodes `stored` into a new buffer, first sized from the stored length and grown in 4096-byte
// steps. Fails on a corrupt or truncated stream and on bytes after the end of the stream.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> brotli_decode(
    std::span<const std::uint8_t> stored);

}  // namespace kestrova
