// The program's exit writes the signed-in account's local copy once more, through the core the
// set-up step built; without a built core it has nothing to do.

#include "desktop/app/exit_work.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/clock.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;

const std::string team_id = "7ea00000-0000-4000-8000-0000000000e1";

class ExitSave : public testing_support::SignedInShellTest {
 protected:
  ExitSave() : SignedInShellTest("zelto-exit-save") {}

  // The local copy the account's store holds now.
  std::optional<core::Snapshot> stored_copy() {
    const auto core = ready_core(shell_->states);
    if (!core) return std::nullopt;
    core::AccountSession& session = *(*core)->session;
    auto account =
        boost::asio::co_spawn(shell_->runtime.executor(), core::session_open_account(session),
                              boost::asio::use_future)
            .get();
    if (!account) return std::nullopt;
    return session.store()->load_local_copy(account->user, account->key);
  }

  core::SystemClock clock;
};

TEST_F(ExitSave, the_exit_writes_the_local_copy_of_the_signed_in_account) {
  fake::ChatConversation team;
  team.id = team_id;
  team.title = "Team";
  team.created_by = alice_id;
  team.members = {{alice_id, "owner", 0, true}};
  chats_.add_conversation(std::move(team));
  start_signed_in();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(shell_->call("chat_refresh").ok);
  // No background saver runs here: only the exit can have written it.
  ASSERT_FALSE(stored_copy().has_value());

  desk_exit_save_core(shell_->states, shell_->runtime, clock);

  const auto copy = stored_copy();
  ASSERT_TRUE(copy.has_value());
  ASSERT_EQ(copy->conversations.size(), 1u);
  EXPECT_EQ(copy->conversations.front().id.to_string(), team_id);
}

// Without a built core the exit starts no save: a save would sleep on the exit's clock until its
// deadline, and this clock never moves, so the call returns only when nothing was started.
TEST(ExitSaveWithoutCore, a_core_never_registered_or_failed_to_build_starts_no_save) {
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "failed to build" : "never registered");
    SharedStates states;
    if (registered) {
      states.register_core(std::make_shared<const Core>(
          Core{core::fail(core::CoreError::bad_config("no home folder"))}));
    }
    core::Runtime runtime{1, 1};
    core::ManualClock clock;
    auto exiting =
        std::async(std::launch::async, [&] { desk_exit_save_core(states, runtime, clock); });
    // Only a guard: the call has nothing to wait for.
    const bool returned = exiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the exit waited on a save";
    EXPECT_EQ(clock.sleepers(), 0u);
    if (!returned) clock.advance(desk_exit_save_timeout);
    exiting.get();
  }
}

}  // namespace
}  // namespace zelto::desktop
