#pragma once
// Where an installer download goes: its file name, taken from the download address alone (never
// from a redirect target or a response header). Any thread.
#include <expected>
#include <string>
#include <string_view>

namespace kestrova::upgrade {

// The name used when the address's path gives none: the product name, without an extension.
inline constexpr std::string_view default_installer_name = "Kestrova助手";

// The last segment of the parsed address's path exactly as written there (percent-escapes
// kept; query and fragment are no part of it; a trailing "/" ignored). A path without a segment,
// or whose last segment is "." or "..", gives the default name. Fails when `url` is not an
// absolute http or https address.
[[nodiscard]] std::expected<std::string, std::string> installer_file_name(std::string_view url);

// The address of the detached signature published beside the installer: `suffix` appended to
// the path, the query kept, the fragment dropped.
[[nodiscard]] std::expected<std::string, std::string> signature_address(std::string_view url,
                                                                        std::string_view suffix);

}  // namespace kestrova::upgrade
