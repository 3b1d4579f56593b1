#pragma once
// Per-user protection of small secrets (the login token): only the same user on the same machine
// can unprotect what protect_data produced. Error texts never contain the data.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace kestrova::platform {

[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> protect_data(
    std::span<const std::uint8_t> plain);
// Fails on damaged data and on data protected for another user (another key).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> unprotect_data(
    std::span<const std::uint8_t> blob);

}  // namespace kestrova::platform
