#include "shell/assets/asset_protocol.h"

#include <array>
#include <span>
#include <utility>

#include "shell/assets/brotli_decode.h"
#include "shell/assets/mime_type.h"
#include "shell/assets/percent_decode.h"

namespace kestrova {
namespace {

constexpr std::string_view kPageShell = "/index.html";

// The path part of what the web view asked for: no query, no fragment, one trailing "/" less,
// percent-decoded; the empty path stands for the page shell.
std::string requested_asset_path(std::string_view request_path) {
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode_path(path);
  if (decoded.empty()) return std::string{kPageShell};
  return decoded;
}

}  // namespace

std::optional<AssetResponse> serve_asset(std::string_view request_path, const AssetLookup& lookup) {
  if (!lookup) return std::nullopt;
  const std::string path = requested_asset_path(request_path);
  // Routes of the single-page app name no asset and end at the page shell.
  const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html",
                                              std::string{kPageShell}};
  for (const std::string& candidate : candidates) {
    const auto stored = lookup(candidate);
    if (!stored) continue;
    auto body = brotli_decode(*stored);
    if (!body) continue;  // a value that does not decompress counts as absent
    std::string mime{mime_type_for(path, *body)};
    return AssetResponse{std::move(*body), std::move(mime)};
  }
  return std::nullopt;
}

}  // namespace kestrova
