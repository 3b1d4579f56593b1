#pragma once
// The front end compressed into the executable. The table is generated at build time by
// host/tools/gen_asset_table.mjs as a perfect-hash map: a lookup is one hash and one comparison,
// and nothing is built at start.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrova {

struct EmbeddedAsset {
  std::string_view path;                 // absolute path in the page origin, e.g. "/index.html"
  std::span<const std::uint8_t> stored;  // the file's bytes, Brotli-compressed
};

// Exact, case-sensitive, binary-safe match on the full path. Any thread may call it.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> find_embedded_asset(std::string_view path);

// Every entry, sorted by path (byte order); for tests and benchmarks.
[[nodiscard]] std::span<const EmbeddedAsset> embedded_assets();

}  // namespace kestrova
