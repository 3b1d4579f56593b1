/*
 * Builds addresses in the app's page origin and decides which addresses a view may show. The
 * origin is compared as an exact, case-sensitive prefix, and schemes are compared
 * case-insensitively.
 */
#include "shell/bridge/page_origin.h"

#include "shell/ascii_text.h"

namespace kestrova {
namespace {

std::string lower_scheme(std::string_view address) {
  const auto colon = address.find(':');
  // An address without a colon gives an empty scheme, which matches none of the scheme tests
  // below.
  return colon == std::string_view::npos ? std::string() : ascii_lower(address.substr(0, colon));
}

bool is_blank_frame(std::string_view address) {
  return address == "about:blank" || address == "about:srcdoc";
}

}  // namespace

std::string page_address(std::string_view path) {
  std::string address(page_origin);
  if (path.empty() || path.front() != '/') address += '/';
  address += path;
  return address;
}

bool is_app_page(std::string_view address) {
  if (!address.starts_with(page_origin)) return false;
  const std::string_view rest = address.substr(page_origin.size());
  // "kestrova://localhost.evil" or "kestrova://localhost:1" is another origin.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool navigation_allowed(NavigationKind kind, std::string_view address) {
  const std::string scheme = lower_scheme(address);
  switch (kind) {
    case NavigationKind::app_frame:
      if (is_app_page(address) || is_blank_frame(address)) return true;
      // An object URL the page made itself carries the page's origin.
      return scheme == "blob" && is_app_page(address.substr(scheme.size() + 1));
    case NavigationKind::new_window:
    case NavigationKind::popup_frame:
      return scheme == "http" || scheme == "https" || scheme == "blob" || address == "about:blank";
  }
  // Reached only for a value outside the listed kinds.
  return false;
}

}  // namespace kestrova
