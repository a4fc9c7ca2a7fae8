// The background saver on a manual clock: a change is written once its interval has passed,
// a burst of changes within one interval is one write, no change is no write, and cancelling
// the saver (the end of the account's background work) stops it.

#include "core/chat/local_copy/local_copy_saver.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/runtime/task.hpp"
#include "core/store/local_copy.hpp"
#include "tests/chat/localcopy/local_copy_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace localcopy_testing;
using namespace std::chrono_literals;

const core::Uuid team = uuid("16fd2706-8baf-433b-82eb-8c7fada847da");

class LocalCopySaver : public LocalCopyFixture {
 protected:
  void SetUp() override {
    LocalCopyFixture::SetUp();
    sign_in();
    set_title("first");
  }
  void TearDown() override {
    saver.abort();
    if (saver_started) run(saver.join());
    LocalCopyFixture::TearDown();
  }

  void start() {
    saver = runtime.spawn(chat_run_local_copy_saver(client, *clock));
    saver_started = true;
    ASSERT_TRUE(asleep());
  }
  // A change to the state, flagged the way the emitter flags it.
  void set_title(const std::string& title) {
    client->chat().with([&](ChatState& state) {
      state.list.conversations[team] = row(team.to_string(), "2026-12-01T10:00:00Z");
      state.list.conversations[team].title = title;
    });
    client->local_copy_changed = true;
  }
  // The saver is back asleep on the clock, and every write it started has ended.
  bool asleep() {
    return eventually([&] { return clock->sleepers() == 1; });
  }
  void advance(core::Clock::duration d) {
    clock->advance(d);
    ASSERT_TRUE(asleep());
  }
  std::optional<std::string> stored_title() {
    auto copy = core::store_load_snapshot(*store, uuid(alice_id), alice_key());
    if (!copy || copy->conversations.empty()) return std::nullopt;
    return copy->conversations[0].title;
  }

  core::TaskHandle<void> saver;
  bool saver_started = false;
};

TEST_F(LocalCopySaver, a_change_is_written_once_the_interval_has_passed) {
  start();
  advance(2999ms);
  EXPECT_EQ(blocking_jobs, 0);
  advance(1ms);
  EXPECT_EQ(blocking_jobs, 1);
  EXPECT_EQ(stored_title(), "first");
  EXPECT_FALSE(client->local_copy_changed) << "the saver took the flag";
}

TEST_F(LocalCopySaver, a_burst_of_changes_is_one_write_per_interval_and_quiet_is_none) {
  start();
  advance(1s);
  set_title("second");
  advance(1s);
  set_title("third");
  advance(1s);
  EXPECT_EQ(blocking_jobs, 1);
  EXPECT_EQ(stored_title(), "third");

  advance(3s);
  advance(3s);
  EXPECT_EQ(blocking_jobs, 1) << "nothing changed";

  set_title("fourth");
  advance(3s);
  EXPECT_EQ(blocking_jobs, 2);
  EXPECT_EQ(stored_title(), "fourth");
}

TEST_F(LocalCopySaver, the_interval_is_the_callers_to_choose) {
  saver = runtime.spawn(chat_run_local_copy_saver(client, *clock, 10s));
  saver_started = true;
  ASSERT_TRUE(asleep());
  advance(9s);
  EXPECT_EQ(blocking_jobs, 0);
  advance(1s);
  EXPECT_EQ(blocking_jobs, 1);
}

TEST_F(LocalCopySaver, cancelling_stops_the_saver) {
  start();
  saver.abort();
  EXPECT_FALSE(run(saver.join())) << "ended by the cancellation";
  saver_started = false;
  EXPECT_EQ(clock->sleepers(), 0u);
  clock->advance(3s);
  EXPECT_EQ(blocking_jobs, 0);
}

}  // namespace
}  // namespace zelto::chat
