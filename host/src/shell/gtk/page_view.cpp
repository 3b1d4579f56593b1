#include "shell/gtk/page_view.h"

#include "platform/gpu.h"
#include "shell/bridge/bridge_script.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/navigation_policy.h"
#include "shell/gtk/page_origin.h"

namespace kestrova::gtk {
namespace {

// Hidden windows ("small") keep exact timers: their real-time client pings every 10 s.
void disable_hidden_page_timer_throttling(WebKitSettings* settings) {
  Owned<WebKitFeatureList, webkit_feature_list_unref> features(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
}

// Without a graphics processor the web view's compositing runs on GL drawn in software: the login
// window's first frame then reached the screen about a second after the page had drawn it, and
// the web processes held some 90 MB more. Drawn without compositing, it shows at once. But then
// every repaint is drawn on the page's own thread: in a dialog of the main window a keystroke took
// about 50 ms instead of 5, most of it blurring the dialog's shadow again. So only the windows
// made at start draw without compositing; with a graphics processor all of them composite.
void choose_compositing(WebKitSettings* settings, const PageViewOptions& options) {
  static const bool gpu = platform::has_gpu();
  if (options.start_window && !gpu) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

void configure_settings(WebKitSettings* settings, const PageViewOptions& options) {
  disable_hidden_page_timer_throttling(settings);
  choose_compositing(settings, options);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  if (options.user_agent) webkit_settings_set_user_agent(settings, options.user_agent->c_str());
  if constexpr (automation_build()) {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }
  // What a page opens itself (a picture preview) shows content, never runs its scripts. The host
  // (and WebDriver) can still evaluate scripts there.
  if (!options.with_bridge) webkit_settings_set_enable_javascript_markup(settings, FALSE);
}

GObjectPtr<WebKitUserContentManager> make_content_manager(const PageViewOptions& options) {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  if (!options.with_bridge) return manager;
  const std::string source = bridge_script(options.label, options.bridge_handler);
  // Injected into the top frame of the app's own pages only.
  const std::string own_pages = std::string(page_origin) + "/*";
  const gchar* const allow_list[] = {own_pages.c_str(), nullptr};
  Owned<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
  webkit_user_content_manager_add_script(manager.get(), script.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager.get(), options.bridge_handler.c_str(), nullptr);
  return manager;
}

}  // namespace

WebKitWebView* make_page_view(WebKitWebContext* context, const PageViewOptions& options) {
  auto manager = make_content_manager(options);
  GObjectPtr<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  // "related-view" and "web-context" exclude each other; a related view takes its opener's context.
  auto* object = static_cast<GObject*>(
      options.related
          ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", options.related, "user-content-manager",
                         manager.get(), "website-policies", policies.get(), "is-controlled-by-automation",
                         automation_build() ? TRUE : FALSE, nullptr)
          : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager.get(),
                         "website-policies", policies.get(), "is-controlled-by-automation",
                         automation_build() ? TRUE : FALSE, nullptr));
  auto* view = WEBKIT_WEB_VIEW(object);
  configure_settings(webkit_web_view_get_settings(view), options);
  if (options.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  keep_on_allowed_addresses(view,
                            options.with_bridge ? NavigationKind::app_frame : NavigationKind::popup_frame);
  return view;
}

}  // namespace kestrova::gtk
