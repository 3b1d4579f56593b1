#pragma once
// The script injected at document start into the top frame of every app window: on a page of the
// app's origin it defines window.__KESTROVA__ (BRIDGE.md) with the window's label, and the
// drag-region handler; anywhere else it does nothing.
#include <string>
#include <string_view>

namespace kestrova {

// `handler_name` is the window's message handler; the script keeps it to itself.
[[nodiscard]] std::string bridge_script(std::string_view window_label, std::string_view handler_name);

// Page-side entry the host calls to deliver events and plug-in messages.
[[nodiscard]] std::string deliver_script(std::string_view kind, std::string_view data_json);

}  // namespace kestrova
