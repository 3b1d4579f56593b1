#pragma once
// Where the pages come from and the name the bridge posts to.
#include <string>
#include <string_view>

namespace kestrova::gtk {

inline constexpr const char* page_scheme = "kestrova";
inline constexpr const char* page_origin = "kestrova://localhost";
inline constexpr const char* bridge_handler_name = "kestrova";

// The full address of a page path ("/login") in the page origin; a path without a leading "/"
// gets one.
[[nodiscard]] inline std::string page_address(std::string_view path) {
  std::string address = page_origin;
  if (path.empty() || path.front() != '/') address += '/';
  address += path;
  return address;
}

}  // namespace kestrova::gtk
