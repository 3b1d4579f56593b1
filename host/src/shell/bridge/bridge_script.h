#pragma once
// The script injected at document start into every page: defines window.__KESTROVA__ (BRIDGE.md)
// with the window's label, and the drag-region handler.
#include <string>
#include <string_view>

namespace kestrova {

[[nodiscard]] std::string bridge_script(std::string_view window_label);

// Page-side entry the host calls to deliver events and plug-in messages.
[[nodiscard]] std::string deliver_script(std::string_view kind, std::string_view data_json);

}  // namespace kestrova
