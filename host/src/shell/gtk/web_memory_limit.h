#pragma once
// The memory limit the web processes measure memory pressure against (web_context.cpp). Apart
// from the context so that the benchmarks' bare programs run their engine as the product does.

namespace kestrova::gtk {

// WebKit's web processes give back memory they hold without use (compiled code nothing runs,
// their caches, the script heap's emptied blocks) only under memory pressure, and by default they
// measure it against all of the machine's memory: on a desk computer left running all day it
// never comes, and the main window's process kept growing. Against this limit WebKit's own
// handler (with its default thresholds, a third and a half of the limit) releases that memory
// whenever the main window's process nears 200 MB of its own; the pages lose nothing by it. The
// kill threshold stays 0: no window's page is ever ended for its memory.
inline constexpr unsigned web_process_memory_limit_mb = 400;

}  // namespace kestrova::gtk
