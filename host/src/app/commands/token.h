#pragma once
// Protection of the login token for the current user, as text the pages can store: the token's
// UTF-8 bytes, protected, as Base64 (standard alphabet, padded, no line breaks). Error texts
// name the step that failed and never contain the value.
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

[[nodiscard]] std::expected<std::string, std::string> protect_token(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> unprotect_token(std::string_view value);

}  // namespace kestrova
