/*
 * Decides navigations of a view by their address and NavigationKind through navigation_allowed,
 * from a decide-policy handler or, for window.open, from may_open_window. The view's own frame
 * kind rides in the handler's data pointer.
 */
#include "shell/gtk/navigation_policy.h"

#include "shell/main_thread.h"

namespace kestrova::gtk {
namespace {

bool action_allowed(WebKitNavigationAction* action, NavigationKind kind) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // A missing action, request or address counts as refused.
  return uri != nullptr && navigation_allowed(kind, uri);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Returning FALSE leaves this decision to WebKit.
    return FALSE;  // responses: WebKit's own handling
  }
  require_main_thread("the navigation policy");
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // Example: in an app_frame view a new-window action is judged as new_window, any other
  // navigation as app_frame.
  const auto frames = static_cast<NavigationKind>(GPOINTER_TO_INT(data));
  const NavigationKind kind =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationKind::new_window : frames;
  if (action_allowed(action, kind)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE tells WebKit the decision has been taken here.
  return TRUE;
}

}  // namespace

bool may_open_window(WebKitNavigationAction* action) {
  require_main_thread("the navigation policy");
  return action_allowed(action, NavigationKind::new_window);
}

void keep_on_allowed_addresses(WebKitWebView* view, NavigationKind frames) {
  // The handler's data is a plain number: nothing to outlive.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy),
                   GINT_TO_POINTER(static_cast<int>(frames)));
}

}  // namespace kestrova::gtk
