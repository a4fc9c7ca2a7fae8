/*
 * Sets tables of input beside the expected outcome for the rules on start arguments, navigation
 * and permission requests. Each test passes plain values (argument lists, address text, a request
 * kind) straight to a function and compares the result, so no window or web view is opened and no
 * state passes from one test to the next. Navigation is covered twice: once for the decision, and
 * once for the address that goes with a hand-over to the desktop.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/base/launch_arguments.hpp"
#include "desktop/bridge/navigation_policy.hpp"
#include "desktop/bridge/permissions_hook.hpp"

namespace zelto::desktop {
namespace {

TEST(LaunchArguments, only_a_lone_zelto_link_is_a_link) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> link;
  };
  // A link counts only when it is the single argument after the program path: two links give none,
  // as does an address of another scheme. The scheme matches in any case and comes back in lower
  // case, ZELTO:contact as zelto:contact. The empty list has not even a program path and must give
  // no link.
  const Case cases[] = {
      {{"zelto", "zelto://contact/alice"}, "zelto://contact/alice"},
      {{"zelto", "ZELTO:contact"}, "zelto:contact"},
      {{"zelto"}, std::nullopt},
      {{"zelto", "zelto://a", "zelto://b"}, std::nullopt},
      {{"zelto", "https://example.test/"}, std::nullopt},
      {{"zelto", "--at-login"}, std::nullopt},
      {{"zelto", "not a url"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The failure message picks args[1] only when it exists, because two of the cases are shorter
    // than that.
    EXPECT_EQ(lone_link(c.args), c.link) << (c.args.size() > 1 ? c.args[1] : "");
  }
}

TEST(LaunchArguments, at_login_is_an_argument_after_the_program_path) {
  EXPECT_TRUE(started_at_login(std::vector<std::string>{"zelto", "--at-login"}));
  // The first element is the program path, so the flag's text in that place does not count.
  EXPECT_FALSE(started_at_login(std::vector<std::string>{"--at-login"}));
  EXPECT_FALSE(started_at_login(std::vector<std::string>{"zelto", "zelto://x"}));
}

TEST(NavigationPolicy, the_view_never_leaves_the_bundle) {
  constexpr std::string_view origin = "qz://localhost";
  constexpr auto allow = NavigationDecision::allow;
  constexpr auto open = NavigationDecision::open_externally;
  constexpr auto refuse = NavigationDecision::refuse;
  struct Case {
    const char* uri;
    NavigationDecision followed;  // by the user
    NavigationDecision scripted;  // without a user gesture
  };
  const Case cases[] = {
      {"qz://localhost/index.html", allow, allow},
      {"qz://localhost/index.html?view=call#x", allow, allow},
      {"qz://localhost:8080/index.html", refuse, refuse},
      {"qz://evil.localhost/index.html", refuse, refuse},
      {"qz://localhost.evil/index.html", refuse, refuse},
      {"qz-file://localhost/x", refuse, refuse},
      {"https://example.test/page", open, refuse},
      {"http://localhost/", open, refuse},
      {"mailto:someone@example.test", open, refuse},
      {"tel:+100200300", open, refuse},
      {"file:///etc/passwd", refuse, refuse},
      {"javascript:alert(1)", refuse, refuse},
      {"data:text/html,<p>x</p>", refuse, refuse},
      {"about:blank", refuse, refuse},
      {"ftp://example.test/", refuse, refuse},
      {"", refuse, refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, origin, true).decision, c.followed) << c.uri;
    EXPECT_EQ(decide_navigation(c.uri, origin, false).decision, c.scripted) << c.uri;
  }
  // An empty origin matches nothing, so even the bundle's own page is refused.
  EXPECT_EQ(decide_navigation("qz://localhost/index.html", "", true).decision, refuse);
}

// The desktop gets the address that was checked, in its normal form, never the text as the web
// view gave it; a mail link keeps only what a mail needs, never a file to attach.
TEST(NavigationPolicy, the_desktop_is_handed_the_checked_address_and_only_a_mails_parts) {
  struct Case {
    const char* uri;
    const char* address;
  };
  // Normalising trims outer blanks, lowers scheme and host, drops the default port 443, turns a
  // space in the path into %20, decodes %41 in the host (A, then a) and resolves /../x to /x. A
  // mail link keeps to, cc, bcc, subject and body, matched in any case but spelled as given; when
  // no field is left, the question mark goes too.
  const Case cases[] = {
      {" https://EXAMPLE.test:443/a b?q=1#top\t", "https://example.test/a%20b?q=1#top"},
      {"HTTP://ex%41mple.test/../x", "http://example.test/x"},
      {"tel:+100 200", "tel:+100 200"},
      {"mailto:someone@example.test", "mailto:someone@example.test"},
      {"mailto:a@x.test?subject=Hi%20there&body=See%20you&attach=/etc/passwd",
       "mailto:a@x.test?subject=Hi%20there&body=See%20you"},
      {"mailto:a@x.test?cc=b@x.test&Attachment=%2Fhome%2Fu%2F.ssh%2Fid_rsa&BCC=c@x.test&to=d@x."
       "test",
       "mailto:a@x.test?cc=b@x.test&BCC=c@x.test&to=d@x.test"},
      {"mailto:a@x.test?%61ttach=x&in-reply-to=%3Cid%3E&x-mailer=y", "mailto:a@x.test"},
      {"mailto:a@x.test ?attach=x#part", "mailto:a@x.test"},
      {"mailto:?to=a@x.test&subject=s&body=", "mailto:?to=a@x.test&subject=s&body="},
  };
  for (const auto& c : cases) {
    const NavigationVerdict verdict = decide_navigation(c.uri, "qz://localhost", true);
    EXPECT_EQ(verdict.decision, NavigationDecision::open_externally) << c.uri;
    EXPECT_EQ(verdict.address, c.address) << c.uri;
  }
}

TEST(PermissionHook, grants_camera_and_microphone_to_the_bundle_only) {
  struct Case {
    PermissionKind kind;
    bool granted_to_bundle;
  };
  const Case cases[] = {
      {PermissionKind::microphone, true},   {PermissionKind::camera, true},
      {PermissionKind::location, false},    {PermissionKind::notifications, false},
      {PermissionKind::other_media, false}, {PermissionKind::pointer_lock, false},
      {PermissionKind::other, false},
  };
  for (const auto& c : cases) {
    // Only microphone and camera are granted, and only with the second argument true.
    EXPECT_EQ(desk_on_permission_request(c.kind, true),
              c.granted_to_bundle ? PermissionAnswer::grant : PermissionAnswer::refuse);
    // The same kind asked from outside the bundle is refused, microphone and camera included.
    EXPECT_EQ(desk_on_permission_request(c.kind, false), PermissionAnswer::refuse);
  }
}

}  // namespace
}  // namespace zelto::desktop
