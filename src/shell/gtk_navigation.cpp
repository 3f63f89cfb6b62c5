/*
 * Decides where each address the page tries to open ends up. Both signal handlers classify the
 * address against the app's origin: navigation within the view is allowed for the app's own and
 * inline addresses, while web and launcher addresses go to the system opener. Requests for a new
 * window never produce one.
 */
#include "shell/gtk_navigation.h"

#include <memory>

#include "shell/glib_opener.h"
#include "shell/url_policy.h"

namespace zephion {

namespace {

const char* request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address becomes empty text, so the callers always have a string to classify.
  return uri ? uri : "";
}

// Web and launcher addresses go to the system; the rest go nowhere.
void hand_to_system(const char* uri, NavigationTarget target, const NavigationRules& rules) {
  if (target == NavigationTarget::Launcher || target == NavigationTarget::Web) {
    open_with_system(uri, rules.opener_program);
  }
}

// window.open() arrives here; the page never gets a second window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const auto& rules = *static_cast<NavigationRules*>(data);
  const char* uri = request_uri(action);
  hand_to_system(uri, classify_navigation(uri, rules.app_origin), rules);
  // Null tells WebKit that no new view was made.
  return nullptr;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  const auto& rules = *static_cast<NavigationRules*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Leaves other decisions, such as those about responses, to WebKit's default handling.
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = request_uri(action);
  const NavigationTarget target = classify_navigation(uri, rules.app_origin);
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // An app address aimed at a new window fails this test too; hand_to_system then skips it, so the
  // request simply ends.
  if (!new_window && (target == NavigationTarget::App || target == NavigationTarget::Inline)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  hand_to_system(uri, target, rules);
  // The view stays on its current page even when the address was handed over. TRUE then stops
  // further handling of the decision.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void free_rules(gpointer data, GClosure*) {
  // The temporary unique_ptr deletes the copy as soon as the statement ends.
  std::unique_ptr<NavigationRules>(static_cast<NavigationRules*>(data));
}

}  // namespace

void guard_navigation(WebKitWebView* view, NavigationRules rules) {
  // Each signal owns a copy, released when the view goes.
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(&on_decide_policy),
                        std::make_unique<NavigationRules>(rules).release(), &free_rules,
                        GConnectFlags{});
  g_signal_connect_data(view, "create", G_CALLBACK(&on_create),
                        std::make_unique<NavigationRules>(std::move(rules)).release(), &free_rules,
                        GConnectFlags{});
}

}  // namespace zephion
