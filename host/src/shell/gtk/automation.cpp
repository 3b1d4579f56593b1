/*
 * Under the WebDriver build flag, lets a WebKit context accept automation sessions and gives each
 * session the product's name and version; otherwise enable_automation does nothing and asserts at
 * compile time that automation is off. A heap-allocated target holding the windows, the name and
 * the parsed version is the user data of the context's automation-started handler. That handler
 * passes the same pointer on to the session's create-web-view handler.
 */
#include "shell/gtk/automation.h"

#include "shell/gtk/page_view.h"

#if defined(KESTROVA_WEBDRIVER) && KESTROVA_WEBDRIVER

#include <cstdio>
#include <string>

namespace kestrova::gtk {
namespace {

struct AutomationTarget {
  const GtkWindows* windows;
  std::string product_name;
  guint64 major = 0, minor = 0, micro = 0;
};

// The session's first browsing context is the login window; windows the app creates later show
// up as further window handles.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  const auto* target = static_cast<const AutomationTarget*>(data);
  WebKitWebView* view = target->windows->view_of("login");
  if (!view) {
    // With no login window, the first label the windows list is used; with no windows at all the
    // session gets null.
    const auto labels = target->windows->labels();
    if (!labels.empty()) view = target->windows->view_of(labels.front());
  }
  return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* target = static_cast<const AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target->product_name.c_str());
  webkit_application_info_set_version(info, target->major, target->minor, target->micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void enable_automation(WebKitWebContext* context, const GtkWindows& windows, const std::string& product_name,
                       const std::string& version) {
  // Lives as long as the process: sessions may start at any time.
  auto* target = new AutomationTarget{&windows, product_name};
  unsigned major = 0, minor = 0, micro = 0;
  // A version like "2.5" fills major and minor and leaves micro at 0; if not even the first number
  // parses, the target keeps 0.0.0.
  if (std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &micro) >= 1) {
    target->major = major;
    target->minor = minor;
    target->micro = micro;
  }
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), target);
}

}  // namespace kestrova::gtk

#else

namespace kestrova::gtk {
void enable_automation(WebKitWebContext*, const GtkWindows&, const std::string&, const std::string&) {
  static_assert(!automation_build());
}
}  // namespace kestrova::gtk

#endif
