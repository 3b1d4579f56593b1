#include "app/upgrade/installer_name.h"

#include <cctype>
#include <vector>

#include "shell/net/curl_handles.h"

namespace kestrova::upgrade {
namespace {

// Parsed by the same URL parser that performs the transfer.
std::expected<CurlUrl, std::string> parse(std::string_view url) {
  ensure_curl_global_init();
  CurlUrl parsed(curl_url());
  if (!parsed) return std::unexpected("out of memory");
  const std::string text(url);
  if (text.empty() || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return std::unexpected("not an absolute address");
  }
  const auto scheme = curl_url_part(parsed.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::unexpected("not an http or https address");
  return parsed;
}

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool is_single_dot(const std::string& segment) {
  const auto s = lower(segment);
  return s == "." || s == "%2e";
}

bool is_double_dot(const std::string& segment) {
  const auto s = lower(segment);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

// The path's segments with "." and ".." (also written as escapes) resolved, as a URL parser
// resolves them; a path ending in a dot segment ends with an empty one.
std::vector<std::string> resolved_segments(std::string_view path) {
  std::vector<std::string> out;
  if (path.starts_with('/')) path.remove_prefix(1);
  for (;;) {
    const auto slash = path.find('/');
    const std::string segment(path.substr(0, slash));
    const bool last = slash == std::string_view::npos;
    if (is_double_dot(segment)) {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) out.emplace_back();
    } else {
      out.push_back(segment);
    }
    if (last) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// Bytes a parsed URL's path never holds as they are (the URL standard's path percent-encode set
// and everything outside ASCII) become upper-case percent-escapes; escapes already written stay.
std::string escaped(std::string_view segment) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' ||
        c == '{' || c == '}') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::expected<std::string, std::string> installer_file_name(std::string_view url) {
  auto parsed = parse(url);
  if (!parsed) return std::unexpected(parsed.error());
  auto segments = resolved_segments(curl_url_part(parsed->get(), CURLUPART_PATH).value_or("/"));
  while (!segments.empty() && segments.back().empty()) segments.pop_back();  // trailing "/" ignored
  if (segments.empty()) return std::string(default_installer_name);
  return escaped(segments.back());
}

std::expected<std::string, std::string> signature_address(std::string_view url, std::string_view suffix) {
  auto parsed = parse(url);
  if (!parsed) return std::unexpected(parsed.error());
  const std::string path = curl_url_part(parsed->get(), CURLUPART_PATH).value_or("/") + std::string(suffix);
  if (curl_url_set(parsed->get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
      curl_url_set(parsed->get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
    return std::unexpected("cannot form the signature's address");
  }
  auto full = curl_url_part(parsed->get(), CURLUPART_URL);
  if (!full) return std::unexpected("cannot form the signature's address");
  return *full;
}

}  // namespace kestrova::upgrade
