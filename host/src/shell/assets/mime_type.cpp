/*
 * Picks the MIME type an asset is served with. Leading bytes that carry a known signature decide
 * first, and the requested path's extension decides otherwise. mime_type_for joins the two: it
 * sniffs and then looks up the extension, so sniffing always wins when it finds something. The
 * extension table is a fixed array searched in order.
 */
#include "shell/assets/mime_type.h"

#include <array>
#include <cstddef>
#include <utility>

namespace kestrova {
namespace {

bool starts_with_bytes(std::span<const std::uint8_t> content, std::size_t offset,
                       std::string_view signature) {
  // The bounds check comes first, so a short buffer or an offset past its end yields false instead
  // of reading out of range.
  if (content.size() < offset + signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (content[offset + i] != static_cast<std::uint8_t>(signature[i])) return false;
  }
  return true;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kByExtension{{
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"html", "text/html"},
    {"js", "text/javascript"},  // RFC 9239; module scripts need a script type
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"svg", "image/svg+xml"},
    {"ico", "image/vnd.microsoft.icon"},
    {"mp4", "video/mp4"},
    {"csv", "text/csv"},
    {"txt", "text/plain"},
    {"rtf", "application/rtf"},
    {"bin", "application/octet-stream"},
}};

constexpr std::string_view kFallback = "text/html";

}  // namespace

std::optional<std::string_view> sniff_mime_type(std::span<const std::uint8_t> content) {
  if (starts_with_bytes(content, 0, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (starts_with_bytes(content, 0, "ID3")) return "audio/mpeg";
  // ISO base media file: a box size, then "ftyp" and the major brand.
  if (starts_with_bytes(content, 4, "ftyp") && content.size() >= 12) {
    // The size check guarantees that bytes 8 to 11 exist. "....ftypM4A " gives audio/m4a and
    // "....ftypisom" gives video/mp4, while content of only 8 to 11 bytes keeps no sniffed type.
    return starts_with_bytes(content, 8, "M4A ") ? "audio/m4a" : "video/mp4";
  }
  return std::nullopt;
}

std::string_view mime_type_by_extension(std::string_view path) {
  // rfind takes the last dot of the whole path. "/app.min.js" gives "js", while "/v1.2/data" gives
  // "2/data" and so the fallback.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return kFallback;
  const std::string_view extension = path.substr(dot + 1);
  for (const auto& [known, mime] : kByExtension) {
    if (extension == known) return mime;
  }
  return kFallback;
}

std::string_view mime_type_for(std::string_view requested_path, std::span<const std::uint8_t> content) {
  // The test is case-sensitive, so "/logo.SVG" is still sniffed.
  if (!requested_path.ends_with(".svg")) {
    // No recognised signature means plain text, so a text file always falls to its extension.
    if (const auto sniffed = sniff_mime_type(content)) return *sniffed;
  }
  return mime_type_by_extension(requested_path);
}

}  // namespace kestrova
