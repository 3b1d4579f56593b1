#pragma once
// Splits a ws:// or wss:// address into what a connection needs. Any thread may call.
#include <expected>
#include <string>
#include <string_view>

namespace kestrova {

struct WebSocketTarget {
  bool secure = false;
  std::string host;    // without IPv6 brackets
  std::string port;    // default 80 / 443 filled in
  std::string target;  // path and query, at least "/"
  std::string host_header;
};

[[nodiscard]] std::expected<WebSocketTarget, std::string> parse_websocket_url(std::string_view url);

}  // namespace kestrova
