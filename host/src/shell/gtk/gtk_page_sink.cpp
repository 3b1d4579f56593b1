#include "shell/gtk/gtk_page_sink.h"

#include "shell/bridge/bridge_script.h"
#include "shell/main_thread.h"

namespace kestrova::gtk {

bool GtkPageSink::deliver(PageId page, const std::string& kind, const Json& data) {
  require_main_thread("GtkPageSink::deliver");
  WebKitWebView* view = windows_.view_of_page(page);
  if (!view) return false;  // the page has gone: reloaded, or its window destroyed
  // Invalid UTF-8 in the data is replaced, so both arguments are valid GVariant strings.
  const std::string text = data.dump(-1, ' ', false, Json::error_handler_t::replace);
  gchar* valid_kind = g_utf8_make_valid(kind.c_str(), static_cast<gssize>(kind.size()));
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", deliver_kind_argument, g_variant_new_string(valid_kind));
  g_variant_builder_add(&arguments, "{sv}", deliver_data_argument, g_variant_new_string(text.c_str()));
  g_free(valid_kind);
  webkit_web_view_call_async_javascript_function(
      view, deliver_function_body.data(), static_cast<gssize>(deliver_function_body.size()),
      g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

}  // namespace kestrova::gtk
