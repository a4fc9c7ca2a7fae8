// Starts this program again inside a private D-Bus session with its own gnome-keyring, where
// the account checks run against the real secret store.

#include <gtest/gtest.h>

#include "support/required_tool.hpp"

#include "tests/core/session/private_keyring.hpp"
#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

using namespace core::keyring_testing;

TEST(AccountCommandsKeyring, every_check_passes_in_a_private_keyring) {
  if (in_private_keyring(keyring_role)) GTEST_SKIP() << "the child runs the checks";
  ZELTO_REQUIRE(private_keyring_available(), "dbus-run-session and gnome-keyring-daemon");
  EXPECT_EQ(run_in_private_keyring(keyring_role, "AccountCommandsTest.*:AccountLogTest.*"), 0);
}

}  // namespace
}  // namespace zelto::desktop::account_testing
