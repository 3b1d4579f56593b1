#pragma once
// Turns WebKit's reply handle of one bridge message into the shell's Reply: any thread may answer;
// the answer is carried to the main thread and sent only while the calling page is still there.
#include <webkit2/webkit2.h>

#include <functional>

#include "shell/bridge/page.h"
#include "shell/bridge/reply.h"

namespace kestrova::gtk {

// Main thread only (takes references on the WebKit objects). `page_alive` is asked on the main
// thread when the answer is ready.
[[nodiscard]] Reply make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context, PageId page,
                                      std::function<bool(PageId)> page_alive);

}  // namespace kestrova::gtk
