#pragma once
// The names the bridge posts to. The page origin itself, and which addresses views may load, are
// plain C++: shell/bridge/page_origin.h.
#include <random>
#include <string>

#include "shell/bridge/page_origin.h"

namespace kestrova::gtk {

// A new, unguessable message-handler name for one app window. WebKit lets the windows a page opens
// itself (picture previews) post to their opener's handlers, so the name is known only to the
// bridge script injected into the app's own pages, which keeps it out of the page's reach.
[[nodiscard]] inline std::string new_bridge_handler_name() {
  std::random_device entropy;  // the system's random source
  static constexpr char hex[] = "0123456789abcdef";
  std::string name = "kestrova_";
  for (int i = 0; i < 4; ++i) {
    const auto word = static_cast<std::uint32_t>(entropy());
    for (int shift = 28; shift >= 0; shift -= 4) name += hex[(word >> shift) & 0xF];
  }
  return name;
}

}  // namespace kestrova::gtk
