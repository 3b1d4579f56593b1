#pragma once
// The script injected at document start into the top frame of every app window: on a page of the
// app's origin it defines window.__KESTROVA__ (BRIDGE.md) with the window's label, and the
// drag-region handler; anywhere else it does nothing.
#include <string>
#include <string_view>

namespace kestrova {

// `handler_name` is the window's message handler; the script keeps it to itself.
[[nodiscard]] std::string bridge_script(std::string_view window_label, std::string_view handler_name);

// The page-side entry the host calls to deliver events and plug-in messages: the body of a
// function of two string arguments, `kind` and `data` (JSON text, parsed on the page). The text is
// the same for every delivery, so the page compiles it once instead of keeping one compiled script
// per delivery; the data only ever travels as an argument value, never as code.
inline constexpr std::string_view deliver_function_body =
    "var k=window.__KESTROVA__;if(k)k.__deliver(kind,JSON.parse(data));";
inline constexpr const char* deliver_kind_argument = "kind";
inline constexpr const char* deliver_data_argument = "data";

}  // namespace kestrova
