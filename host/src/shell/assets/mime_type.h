#pragma once
// The MIME type an asset is served with.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrova {

// Type from the content's leading bytes: PNG, MP3 with an ID3 header, MPEG-4 (brand "M4A " is
// audio, any other brand video). Nothing when no known signature matches.
[[nodiscard]] std::optional<std::string_view> sniff_mime_type(std::span<const std::uint8_t> content);

// Type from the text after the path's last "."; "text/html" for unknown extensions and for paths
// without any ".". The match is case-sensitive.
[[nodiscard]] std::string_view mime_type_by_extension(std::string_view path);

// The type for a request of `requested_path` answered with `content`: the signature decides
// unless the path ends in ".svg" (never sniffed); content without a signature (text included) is
// typed by the extension.
[[nodiscard]] std::string_view mime_type_for(std::string_view requested_path,
                                             std::span<const std::uint8_t> content);

}  // namespace kestrova
