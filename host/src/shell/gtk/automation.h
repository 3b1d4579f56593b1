#pragma once
// WebDriver automation, compiled in only for the test build (KESTROVA_WEBDRIVER=1). Main thread only.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gtk/gtk_windows.h"

namespace kestrova::gtk {

// Allows automation on the context and answers a session's request for a browsing context with
// the view of the "login" window. Does nothing in the product build. Call before any view is created.
void enable_automation(WebKitWebContext* context, const GtkWindows& windows, const std::string& product_name,
                       const std::string& version);

}  // namespace kestrova::gtk
