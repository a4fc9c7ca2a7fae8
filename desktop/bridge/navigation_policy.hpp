#pragma once
// The web view never leaves the bundle: navigations inside the bundle's origin go ahead, web,
// mail and phone links the user followed open with the desktop's handler, everything else is
// refused (so a script cannot send the desktop off to addresses on its own).

#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace zelto::desktop {

enum class NavigationDecision { allow, open_externally, refuse };

struct NavigationVerdict {
  NavigationDecision decision = NavigationDecision::refuse;
  // For open_externally, what the desktop is handed: the address as checked, in its normalised
  // form, and of a mail link only its recipients, subject and body (never an attachment).
  std::string address;
};

// `bundle_origin` is "scheme://host" of the page, without a trailing slash.
// `user_gesture`: the navigation comes from a click or key press of the user.
NavigationVerdict decide_navigation(std::string_view uri, std::string_view bundle_origin,
                                    bool user_gesture);

// The origin ("scheme://host[:port]", lower-cased scheme and host) of an absolute URL, or empty
// when it has none.
std::string origin_of(std::string_view uri);

// Connects the rule to "decide-policy" (navigations and new-window requests). Links to open
// externally go to g_app_info_launch_default_for_uri; `bundle_origin` is copied.
void install_navigation_policy(WebKitWebView* view, std::string_view bundle_origin);

}  // namespace zelto::desktop
