/*
 * Converts a token to per-user protected bytes written as Base64, and back again. protect_token
 * hands the text's raw bytes to the platform protection and encodes the blob. unprotect_token
 * decodes strictly, unprotects, checks that the plain bytes are UTF-8, and wipes the byte buffer
 * before it returns or fails.
 */
#include "app/commands/token.h"

#include <sodium.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/data_protection.h"
#include "shell/utf8_text.h"

namespace kestrova {
namespace {

constexpr int base64_variant = sodium_base64_VARIANT_ORIGINAL;  // standard alphabet, padded

std::string to_base64(std::span<const std::uint8_t> bytes) {
  // The encoded length includes a terminating NUL; for example, 3 bytes give 4 characters plus 1.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), base64_variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), base64_variant);
  text.resize(text.size() - 1);  // the encoder's terminating NUL
  return text;
}

// Strict: every character must belong to the alphabet, padding must be right, no blanks.
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // Every 4 characters decode to at most 3 bytes, plus 3 spare; for example, 8 characters get room
  // for 9 bytes.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // No ignore set is passed, so blanks fail. The decoder may stop early at a bad character, so end
  // must reach the last character.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        base64_variant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  // A view over the text's own bytes with no copy; it is only valid while value is.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::expected<std::string, std::string> protect_token(std::string_view value) {
  auto blob = platform::protect_data(bytes_of(value));
  if (!blob) return std::unexpected("protecting the token failed: " + blob.error());
  return to_base64(*blob);
}

std::expected<std::string, std::string> unprotect_token(std::string_view value) {
  const auto blob = from_base64(value);
  if (!blob)
    return std::unexpected(
        "unprotecting the token failed: Base64 decoding failed, the value is not valid Base64");
  auto plain = platform::unprotect_data(*blob);
  if (!plain) return std::unexpected("unprotecting the token failed: " + plain.error());
  // Checked before the wipe, so the verdict is known once the bytes are cleared.
  const bool utf8 =
      is_valid_utf8(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
  std::string text(plain->begin(), plain->end());
  // Clears the unprotected bytes; text already holds its own copy.
  sodium_memzero(plain->data(), plain->size());
  if (!utf8)
    return std::unexpected(
        "unprotecting the token failed: UTF-8 decoding failed, the token is not valid UTF-8");
  return text;
}

}  // namespace kestrova
