#include "navigation_policy.hpp"

#include <string_view>

#include "../origin.hpp"

namespace shell {
namespace {

bool may_navigate_to(std::string_view uri) {
  // The built-in PDF viewer shows an embedded file as a frame of its own. File
  // URLs, about:, data: and blob: documents get neither the API nor the bridge.
  return is_app_origin(uri) || uri.starts_with(kFileUrlPrefix) || uri.starts_with("about:") ||
         uri.starts_with("data:") || uri.starts_with("blob:");
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && may_navigate_to(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
}

}  // namespace shell
