#include "desktop/bridge/navigation_policy.hpp"

#include <string>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "core/base/log.hpp"
#include "core/net/url.hpp"
#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

bool opens_externally(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

void open_with_desktop(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    gerror_ptr owned(error);
    core::log::info("zelto::desktop", "could not open link externally",
                    {{"error", owned ? owned->message : "unknown"}});
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the default handling
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  auto* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const auto& origin = *static_cast<const std::string*>(user_data);
  auto verdict = decide_navigation(uri != nullptr ? uri : "", origin,
                                   webkit_navigation_action_is_user_gesture(action));
  // A new-window request never opens a second web view, even for a page of the bundle.
  if (verdict == NavigationDecision::allow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    verdict = NavigationDecision::refuse;
  }
  switch (verdict) {
    case NavigationDecision::allow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationDecision::open_externally:
      webkit_policy_decision_ignore(decision);
      open_with_desktop(uri);
      break;
    case NavigationDecision::refuse:
      webkit_policy_decision_ignore(decision);
      core::log::debug("zelto::desktop", "navigation refused",
                       {{"uri", uri != nullptr ? uri : ""}});
      break;
  }
  return TRUE;
}

}  // namespace

std::string origin_of(std::string_view uri) {
  auto url = core::Url::parse(uri);
  if (!url || !url->has_host() || url->host().empty()) return {};
  std::string origin(url->scheme());
  origin += "://";
  origin += url->host();
  if (auto port = url->port()) origin += ":" + std::to_string(*port);
  return origin;
}

NavigationDecision decide_navigation(std::string_view uri, std::string_view bundle_origin,
                                     bool user_gesture) {
  auto url = core::Url::parse(uri);
  if (!url) return NavigationDecision::refuse;
  if (!bundle_origin.empty() && origin_of(uri) == bundle_origin) return NavigationDecision::allow;
  if (user_gesture && opens_externally(url->scheme())) return NavigationDecision::open_externally;
  return NavigationDecision::refuse;
}

void install_navigation_policy(WebKitWebView* view, std::string_view bundle_origin) {
  auto* origin = new std::string(bundle_origin);
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), origin,
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
}

}  // namespace zelto::desktop
