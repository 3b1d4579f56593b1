// What the benchmarks' bare GTK/WebKitGTK programs (the start-up floor, the working-day bare
// window) set up alike: a web context with its own data folders and a custom scheme for its pages,
// WebDriver automation always allowed (so a benchmark drives them as it drives the product's
// WebDriver twin), and, as in the product, hidden-page timer throttling off and memory pressure
// measured against the web processes' memory limit.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gtk/web_memory_limit.h"

namespace kestrova_bench {

inline void disable_hidden_page_timer_throttling(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

/**
 * A web context for program `name` (data and cache under the user's folders, "kestrova-<name>")
 * that serves `scheme` with `serve` and allows automation; a WebDriver session that asks for a new
 * window gets `*automation_view`, the view set there by the time a session starts.
 */
inline WebKitWebContext* make_fixture_context(const char* name, const char* scheme,
                                              WebKitURISchemeRequestCallback serve,
                                              WebKitWebView** automation_view) {
  const std::string data = std::string(g_get_user_data_dir()) + "/kestrova-" + name;
  const std::string cache = std::string(g_get_user_cache_dir()) + "/kestrova-" + name;
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // Memory pressure measured against the product's limit, so the engine releases what it holds
  // as it does in the product.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kestrova::gtk::web_process_memory_limit_mb);
  WebKitWebContext* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                      "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  g_object_unref(data_manager);
  webkit_web_context_register_uri_scheme(context, scheme, serve, nullptr, nullptr);
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_object_set_data_full(G_OBJECT(context), "kestrova-bench-name", g_strdup(name), g_free);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext* self, WebKitAutomationSession* session, gpointer view) {
                     WebKitApplicationInfo* info = webkit_application_info_new();
                     webkit_application_info_set_name(
                         info, static_cast<const char*>(g_object_get_data(G_OBJECT(self), "kestrova-bench-name")));
                     webkit_application_info_set_version(info, 1, 0, 0);
                     webkit_automation_session_set_application_info(session, info);
                     webkit_application_info_unref(info);
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer where) {
                                        return *static_cast<WebKitWebView**>(where);
                                      }),
                                      view);
                   }),
                   automation_view);
  return context;
}

}  // namespace kestrova_bench
