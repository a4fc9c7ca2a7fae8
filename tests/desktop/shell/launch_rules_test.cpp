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
    EXPECT_EQ(lone_link(c.args), c.link) << (c.args.size() > 1 ? c.args[1] : "");
  }
}

TEST(LaunchArguments, at_login_is_an_argument_after_the_program_path) {
  EXPECT_TRUE(started_at_login(std::vector<std::string>{"zelto", "--at-login"}));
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
    EXPECT_EQ(decide_navigation(c.uri, origin, true), c.followed) << c.uri;
    EXPECT_EQ(decide_navigation(c.uri, origin, false), c.scripted) << c.uri;
  }
  EXPECT_EQ(decide_navigation("qz://localhost/index.html", "", true), refuse);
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
    EXPECT_EQ(desk_on_permission_request(c.kind, true),
              c.granted_to_bundle ? PermissionAnswer::grant : PermissionAnswer::refuse);
    EXPECT_EQ(desk_on_permission_request(c.kind, false), PermissionAnswer::refuse);
  }
}

}  // namespace
}  // namespace zelto::desktop
