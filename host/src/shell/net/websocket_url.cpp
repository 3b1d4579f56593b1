/*
 * Parses a ws or wss address with curl's URL parser into host, port, request target and Host
 * header. Empty text, a NUL, a parse failure, a missing host, credentials or another scheme each
 * give an error quoting the address as valid UTF-8.
 */
#include "shell/net/websocket_url.h"

#include "shell/ascii_text.h"
#include "shell/net/curl_handles.h"
#include "shell/utf8_text.h"

namespace kestrova {

std::expected<WebSocketTarget, std::string> parse_websocket_url(std::string_view url) {
  const std::string text(url);
  const auto invalid = [&] { return std::unexpected("invalid websocket url: " + to_valid_utf8(text)); };
  // The text goes to curl as a C string, so an embedded NUL would cut it short and is refused
  // first.
  if (text.empty() || text.find('\0') != std::string::npos) return invalid();
  ensure_curl_global_init();
  const CurlUrl parsed(curl_url());
  // CURLU_NON_SUPPORT_SCHEME lets curl accept ws and wss; the scheme is checked after parsing.
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return invalid();
  }
  auto scheme = curl_url_part(parsed.get(), CURLUPART_SCHEME);
  auto host = curl_url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return invalid();
  *scheme = ascii_lower(*scheme);
  if (*scheme != "ws" && *scheme != "wss") {
    return std::unexpected("unsupported websocket scheme (ws or wss only): " + to_valid_utf8(text));
  }
  if (curl_url_part(parsed.get(), CURLUPART_USER) || curl_url_part(parsed.get(), CURLUPART_PASSWORD))
    return invalid();

  WebSocketTarget target;
  target.secure = *scheme == "wss";
  const auto port = curl_url_part(parsed.get(), CURLUPART_PORT);
  target.port = port.value_or(target.secure ? "443" : "80");
  target.host_header = *host + (port ? ":" + *port : std::string());
  target.host = *host;
  if (target.host.size() > 2 && target.host.front() == '[' && target.host.back() == ']') {
    target.host = target.host.substr(1, target.host.size() - 2);
  }
  // An empty path becomes "/", and a query is appended, e.g. "/chat?x=1".
  target.target = curl_url_part(parsed.get(), CURLUPART_PATH).value_or("/");
  if (target.target.empty()) target.target = "/";
  if (const auto query = curl_url_part(parsed.get(), CURLUPART_QUERY)) target.target += "?" + *query;
  return target;
}

}  // namespace kestrova
