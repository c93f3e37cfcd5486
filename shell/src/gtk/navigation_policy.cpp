#include "navigation_policy.hpp"

#include <string_view>

#include "../fatal.hpp"
#include "../origin.hpp"

namespace shell {
namespace {

// The application's pages, and the file URLs that a page embeds: the
// built-in PDF viewer shows an embedded file as a frame of its own, and makes
// its own inner frame without asking. Documents of about:, data:, blob: or
// any other scheme would be frames the application never made.
bool may_navigate_to(std::string_view uri) {
  return is_app_origin(uri) || uri.starts_with(kFileUrlPrefix);
}

bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      return false;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      return uri != nullptr && may_navigate_to(uri);
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Only here does the engine tell the window's own page from a frame:
      // a file URL may fill a frame, never the window.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return true;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      return uri != nullptr && is_app_origin(uri);
    }
  }
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  bool allowed = false;
  guard_callback([&] { allowed = decide(decision, type); });
  if (allowed) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace shell
