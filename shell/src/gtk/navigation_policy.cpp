#include "navigation_policy.hpp"

#include <string_view>

#include "../fatal.hpp"
#include "../origin.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

constexpr const char* kPolicyKey = "shell-navigation-policy";

struct Policy {
  std::string viewer_origin;
  ExternalLink external;
  // The link under the pointer as the engine's hit test last named it (empty:
  // none). It is told to our process as the pointer moves, which a page's
  // script cannot do; a script can only click.
  std::string link_under_pointer;
};

// A blob made by a document of `origin`, as the viewer's copies are that its
// save button hands to the engine as downloads.
bool is_blob_of(std::string_view uri, std::string_view origin) {
  constexpr std::string_view kBlob = "blob:";
  if (origin.empty() || !uri.starts_with(kBlob)) return false;
  uri.remove_prefix(kBlob.size());
  return uri.starts_with(origin) && uri.substr(origin.size()).starts_with('/');
}

// The application's pages, and the file URLs that a page embeds: the
// engine's viewer shows an embedded file as a frame of its own, and makes
// its own inner frame without asking. Documents of about:, data:, other
// blobs or any other scheme would be frames the application never made.
bool may_navigate_to(std::string_view uri, const Policy& policy) {
  return is_app_origin(uri) || uri.starts_with(kFileUrlPrefix) || is_blob_of(uri, policy.viewer_origin);
}

// A clicked link that would leave the application's pages, or open a window.
// Only the user's own click on that very link counts: a page's script may
// click a link too, even while the user clicks elsewhere, which the engine
// then counts as the user's gesture.
void hand_on_clicked_link(WebKitPolicyDecision* decision, const Policy& policy) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return;
  if (!webkit_navigation_action_is_user_gesture(action)) return;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) return;
  if (policy.link_under_pointer != uri) return trace(std::string("link not under the pointer: ") + uri);
  policy.external(uri);
}

bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, const Policy& policy) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      hand_on_clicked_link(decision, policy);
      return false;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && may_navigate_to(uri, policy)) return true;
      hand_on_clicked_link(decision, policy);
      return false;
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

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer policy) {
  bool allowed = false;
  guard_callback([&] { allowed = decide(decision, type, *static_cast<const Policy*>(policy)); });
  if (allowed) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer policy) {
  const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
  guard_callback([&] { static_cast<Policy*>(policy)->link_under_pointer = link != nullptr ? link : ""; });
}

}  // namespace

void guard_navigation(WebKitWebView* view, std::string_view viewer_origin, ExternalLink external) {
  // The view's own: both handlers go with the view, before its data does.
  auto* policy = new Policy{std::string(viewer_origin), std::move(external), {}};
  g_object_set_data_full(G_OBJECT(view), kPolicyKey, policy, [](gpointer data) { delete static_cast<Policy*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), policy);
  g_signal_connect(view, "mouse-target-changed", G_CALLBACK(on_mouse_target_changed), policy);
}

}  // namespace shell
