#pragma once
// The test fixture table: tests/data/asset_fixture embedded by the same generator as the real
// front end, under its own function names.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.h"

namespace kestrova {

[[nodiscard]] std::optional<std::span<const std::uint8_t>> find_fixture_asset(std::string_view path);
[[nodiscard]] std::span<const EmbeddedAsset> fixture_assets();

namespace testing {

inline std::filesystem::path asset_fixture_dir() {
  return std::filesystem::path{KESTROVA_TEST_DATA} / "asset_fixture";
}

// The original bytes of a fixture file, read from disk; `asset_path` starts with "/".
inline std::vector<std::uint8_t> fixture_file_bytes(std::string_view asset_path) {
  std::ifstream in{asset_fixture_dir() / std::filesystem::path{asset_path.substr(1)}, std::ios::binary};
  return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

}  // namespace testing
}  // namespace kestrova
