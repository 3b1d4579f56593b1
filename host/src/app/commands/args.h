#pragma once
// Decoding a command's named argument from the page's arguments object. The error text is the one
// pages see: "invalid args `<key>` for command `<name>`: <reason>".
#include <expected>
#include <string>
#include <string_view>

#include "shell/json.h"

namespace kestrova {

[[nodiscard]] std::string invalid_args_text(std::string_view command, std::string_view key,
                                            std::string_view reason);

// T is bool or std::string. A missing member (or arguments that are no object) gives the
// missing-key reason; a member of another JSON type (null included) gives the JSON reader's own
// description of the mismatch.
template <typename T>
[[nodiscard]] std::expected<T, std::string> decode_arg(const Json& args, std::string_view command,
                                                       std::string_view key) {
  if (!args.is_object()) {
    return std::unexpected(invalid_args_text(
        command, key, "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  const auto member = args.find(key);
  if (member == args.end()) {
    return std::unexpected(invalid_args_text(
        command, key, "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  try {
    return member->get<T>();
  } catch (const Json::exception& e) {
    return std::unexpected(invalid_args_text(command, key, e.what()));
  }
}

}  // namespace kestrova
