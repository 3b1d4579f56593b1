/*
 * Decides whether a URL is in the HTTP scope. The URL and each pattern are parsed with libcurl's
 * URL parser into a lower-case scheme and host, a port with the default filled in, and a path.
 * Patterns are parsed again on every call, and a pattern that does not parse never matches.
 */
#include "shell/net/http_scope.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "shell/ascii_text.h"
#include "shell/net/curl_handles.h"

namespace kestrova {
namespace {

struct ParsedUrl {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;
};

// Only http and https with a host count; credentials in the address are refused outright, as
// they are the usual way to make one host's name appear in front of another's.
std::optional<ParsedUrl> parse(std::string_view text) {
  // Embedded NUL is refused because libcurl receives a C string and would see only the text before
  // it.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  ensure_curl_global_init();
  const CurlUrl url(curl_url());
  if (!url) return std::nullopt;
  const std::string owned(text);
  if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = curl_url_part(url.get(), CURLUPART_SCHEME);
  auto host = curl_url_part(url.get(), CURLUPART_HOST);
  auto port = curl_url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = curl_url_part(url.get(), CURLUPART_PATH);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  if (curl_url_part(url.get(), CURLUPART_USER) || curl_url_part(url.get(), CURLUPART_PASSWORD))
    return std::nullopt;
  // A missing path counts as "/".
  ParsedUrl parsed{ascii_lower(*scheme), ascii_lower(*host), *port, path.value_or("/")};
  if (parsed.scheme != "http" && parsed.scheme != "https") return std::nullopt;
  return parsed;
}

bool path_matches(const std::string& path, const std::string& pattern) {
  if (!pattern.empty() && pattern.back() == '*') {
    return path.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
  }
  return path == pattern;
}

}  // namespace

bool url_in_scope(std::string_view url, std::span<const std::string> patterns) {
  const auto target = parse(url);
  if (!target) return false;
  return std::ranges::any_of(patterns, [&](const std::string& pattern_text) {
    const auto pattern = parse(pattern_text);
    return pattern && pattern->scheme == target->scheme && pattern->host == target->host &&
           pattern->port == target->port && path_matches(target->path, pattern->path);
  });
}

}  // namespace kestrova
