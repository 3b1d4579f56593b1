/*
 * Applies browser redirect rules to a hop: which statuses are followed, how a 301, 302 or 303
 * turns the request into a GET without body, and which schemes a hop may use. url_scheme gives the
 * scheme that refuse_https_downgrade compares for the hop's from and to addresses.
 */
#include "shell/net/redirect.h"

#include <algorithm>
#include <cctype>

#include "shell/ascii_text.h"
#include "shell/net/transfer.h"

namespace kestrova {
namespace {

// The headers that describe the dropped body; names are compared in lower case.
bool describes_body(std::string_view name) {
  const std::string n = ascii_lower(name);
  return n == "content-type" || n == "content-length" || n == "content-encoding" || n == "content-language" ||
         n == "content-location";
}

}  // namespace

bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HopRequest redirected_request(long status, HopRequest request) {
  // E.g. POST after 302 becomes GET, PUT after 302 stays PUT, PUT after 303 becomes GET, and HEAD
  // after 303 stays HEAD.
  const bool to_get = ((status == 301 || status == 302) && request.method == "POST") ||
                      (status == 303 && request.method != "GET" && request.method != "HEAD");
  if (to_get) {
    request.method = "GET";
    request.body.reset();
    std::erase_if(request.headers, [](const auto& header) { return describes_body(header.first); });
  }
  return request;
}

std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  const bool valid =
      std::isalpha(static_cast<unsigned char>(scheme.front())) != 0 &&
      std::ranges::all_of(scheme, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
      });
  return valid ? ascii_lower(scheme) : std::string();
}

std::expected<void, std::string> refuse_https_downgrade(const RedirectHop& hop) {
  const std::string to = url_scheme(hop.to);
  // Anything but http or https is refused before the downgrade check, including a relative
  // address, which has no scheme.
  if (to != "http" && to != "https")
    return std::unexpected("redirect to a scheme other than http or https refused");
  if (url_scheme(hop.from) == "https" && to == "http") {
    return std::unexpected(std::string("redirect from https to http refused"));
  }
  return {};
}

}  // namespace kestrova
