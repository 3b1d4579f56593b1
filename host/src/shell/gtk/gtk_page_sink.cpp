#include "shell/gtk/gtk_page_sink.h"

#include "shell/bridge/bridge_script.h"
#include "shell/main_thread.h"

namespace kestrova::gtk {

bool GtkPageSink::deliver(PageId page, const std::string& kind, const Json& data) {
  require_main_thread("GtkPageSink::deliver");
  WebKitWebView* view = windows_.view_of_page(page);
  if (!view) return false;  // the page has gone: reloaded, or its window destroyed
  const std::string script = deliver_script(kind, data.dump(-1, ' ', false, Json::error_handler_t::replace));
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return true;
}

}  // namespace kestrova::gtk
