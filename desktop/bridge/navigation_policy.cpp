/*
 * Settles each navigation of a web view as load, hand to the desktop, or refuse. The signal
 * handler takes the address and the user-gesture flag from WebKit and passes them to
 * `decide_navigation`, which judges by parsed URL and touches no WebKit object; the handler then
 * carries out the verdict. Mail links are rebuilt from a short list of fields before they leave
 * the program. The bundle's origin lives in a heap string owned by the signal connection, so it
 * lasts as long as the handler can be called.
 */
#include "desktop/bridge/navigation_policy.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "base/ascii_case.hpp"
#include "core/base/log.hpp"
#include "core/net/percent_encode.hpp"
#include "core/net/url.hpp"
#include "desktop/base/gobject_ptr.hpp"

namespace zelto::desktop {
namespace {

bool opens_externally(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

// A mail link's field name as a mail program reads it: percent-decoded, in lower case.
std::string field_name(std::string_view raw) {
  // Decoding comes before the comparison so that a name spelled with escapes is judged by what it
  // means: `%53ubject` becomes `Subject`, then `subject`.
  return base::ascii_lower(core::percent_decode(raw));
}

bool is_mail_field_kept(std::string_view name) {
  return name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body";
}

// The recipients (the path and the to, cc and bcc fields), the subject and the body, in their
// order; every other field (an attachment's path, headers of the mail) and the fragment go.
std::string mail_link_address(const core::Url& url) {
  std::string kept;
  if (const auto query = url.query()) {
    std::string_view rest = *query;
    while (!rest.empty()) {
      // Without a further `&`, `find` gives npos and `min` turns it into the rest's length, so the
      // last field needs no special case. For `attach=a&subject=Hi` the first pass has end 8,
      // drops 9 characters and skips the field; the second has end 10, keeps `subject=Hi` and
      // leaves the rest empty, which ends the loop.
      const std::size_t end = std::min(rest.find('&'), rest.size());
      const std::string_view field = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      // Only the name is decoded, for the test; the field is appended in its original escaped
      // form, so an escaped `&` in a value cannot split into a new field. A field without `=` is
      // taken as all name.
      if (!is_mail_field_kept(field_name(field.substr(0, field.find('='))))) continue;
      if (!kept.empty()) kept += '&';
      kept += field;
    }
  }
  std::string text = "mailto:";
  text += url.path();
  if (!kept.empty()) text += "?" + kept;
  // Read again, so the text handed on is in the normal form of what it now holds.
  const auto checked = core::Url::parse(text);
  // An empty result tells `decide_navigation` to refuse the link.
  return checked ? checked->href() : std::string();
}

void open_with_desktop(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    // The error is owned here from now on and freed at the end of the block; a failed launch is
    // only logged, since the navigation has already been ignored.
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
  NavigationVerdict verdict = decide_navigation(uri != nullptr ? uri : "", origin,
                                                webkit_navigation_action_is_user_gesture(action));
  // A new-window request never opens a second web view, even for a page of the bundle.
  if (verdict.decision == NavigationDecision::allow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    verdict.decision = NavigationDecision::refuse;
  }
  switch (verdict.decision) {
    case NavigationDecision::allow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationDecision::open_externally:
      webkit_policy_decision_ignore(decision);
      open_with_desktop(verdict.address);
      break;
    case NavigationDecision::refuse:
      webkit_policy_decision_ignore(decision);
      core::log::debug("zelto::desktop", "navigation refused",
                       {{"uri", uri != nullptr ? uri : ""}});
      break;
  }
  // TRUE tells WebKit that the decision has been made, so the default handling does not run after
  // it.
  return TRUE;
}

}  // namespace

std::string origin_of(std::string_view uri) {
  auto url = core::Url::parse(uri);
  // URLs without a host, such as `mailto:` ones, have no origin here. The empty result cannot
  // match a bundle, because `decide_navigation` checks that the bundle's origin is not empty.
  if (!url || !url->has_host() || url->host().empty()) return {};
  std::string origin(url->scheme());
  origin += "://";
  origin += url->host();
  if (auto port = url->port()) origin += ":" + std::to_string(*port);
  return origin;
}

NavigationVerdict decide_navigation(std::string_view uri, std::string_view bundle_origin,
                                    bool user_gesture) {
  auto url = core::Url::parse(uri);
  if (!url) return {NavigationDecision::refuse};
  // Whole origins are compared, not prefixes, so a longer host that merely begins with the
  // bundle's does not pass. This test comes before the gesture test: pages of the bundle may move
  // within it without a click.
  if (!bundle_origin.empty() && origin_of(uri) == bundle_origin) {
    return {NavigationDecision::allow};
  }
  if (!user_gesture || !opens_externally(url->scheme())) return {NavigationDecision::refuse};
  std::string address = url->scheme() == "mailto" ? mail_link_address(*url) : url->href();
  if (address.empty()) return {NavigationDecision::refuse};
  return {NavigationDecision::open_externally, std::move(address)};
}

void install_navigation_policy(WebKitWebView* view, std::string_view bundle_origin) {
  // The caller's view may end before the signal fires, so the handler gets its own copy; the
  // closure's destroy callback below deletes it when the signal is disconnected or the view goes
  // away.
  auto* origin = new std::string(bundle_origin);
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), origin,
      [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
}

}  // namespace zelto::desktop
