/*
 * Runs desk_watch_auth as a task on a real runtime, over a core::Watch whose value the tests set.
 * The targets handed to the watcher write relabels and events as plain strings into one list under
 * a mutex, so their order can be compared directly. publish() sets a state, waits for the event it
 * causes and hands back what was recorded since the previous call; the notify state is then read
 * directly.
 */
#include "desktop/commands/account/auth_watcher.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/settings/notify_state.hpp"

namespace zelto::desktop {
namespace {

using core::AuthState;

core::Me person(core::Locale locale) {
  core::Me me;
  me.id = *core::Uuid::parse("a11ce000-0000-4000-8000-000000000001");
  me.username = "alice";
  me.locale = locale;
  return me;
}

// The watcher over a watch the test changes; each step waits for the event it causes.
class AuthWatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    AuthWatchTargets targets;
    targets.notify = notify;
    targets.relabel_tray = [this] { record("relabel"); };
    targets.emit = [this](std::string event, RawJson payload) {
      record(event + " " + nlohmann::json::parse(payload.text())["kind"].get<std::string>());
    };
    // subscribe() runs here on the test's thread, before the task does, so a state set right after
    // SetUp counts as a change.
    watcher = runtime.spawn(desk_watch_auth(auth->subscribe(), std::move(targets)));
  }

  void record(std::string what) {
    std::lock_guard lock(mutex);
    seen.push_back(std::move(what));
    changed.notify_all();
  }

  // Publishes `state` and waits for its event.
  std::vector<std::string> publish(AuthState state) {
    // Held from the count until the wait releases it, so the event cannot slip in between. This
    // relies on record() running on a runtime thread; called from set() on this thread it would
    // block on the same mutex.
    std::unique_lock lock(mutex);
    std::size_t events = sent();
    auth->set(std::move(state));
    // A relabel wakes this too but leaves sent() at its old value, so the wait goes on until the
    // event itself arrives. After a timeout the list is returned as it stands and the caller's
    // comparison fails.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return sent() > events; });
    return std::exchange(seen, {});
  }

  // The caller must hold the mutex. rfind with position 0 matches at the start of the string only,
  // so "relabel" is not counted.
  std::size_t sent() const {
    std::size_t count = 0;
    for (const auto& s : seen) count += s.rfind("qz://auth", 0) == 0;
    return count;
  }

  core::Runtime runtime{2, 1};
  std::shared_ptr<NotifyState> notify = std::make_shared<NotifyState>("n.json", NotifyPrefs{});
  std::unique_ptr<core::Watch<AuthState>> auth =
      std::make_unique<core::Watch<AuthState>>(AuthState::signed_out());
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> seen;
  core::TaskHandle<void> watcher;
};

TEST_F(AuthWatcherTest, carries_language_and_person_over_and_relabels_before_the_event) {
  // Default preferences start in Arabic, which makes the switch to English below a visible change.
  EXPECT_TRUE(notify->arabic);
  EXPECT_EQ(publish(AuthState::signed_in(person(core::Locale::en))),
            (std::vector<std::string>{"relabel", "qz://auth signed_in"}));
  EXPECT_FALSE(notify->arabic);
  EXPECT_EQ(notify->signed_in(), person(core::Locale::en).id);

  // States without the person keep the language, do not relabel and clear the id.
  EXPECT_EQ(publish(AuthState::needs_code()), (std::vector<std::string>{"qz://auth needs_code"}));
  EXPECT_EQ(notify->signed_in(), std::nullopt);
  EXPECT_EQ(publish(AuthState::signed_out()), (std::vector<std::string>{"qz://auth signed_out"}));
  EXPECT_FALSE(notify->arabic);

  // A forced password change sets the language but not the signed-in id.
  EXPECT_EQ(publish(AuthState::must_change_password(person(core::Locale::ar), false)),
            (std::vector<std::string>{"relabel", "qz://auth must_change_password"}));
  EXPECT_TRUE(notify->arabic);
  EXPECT_EQ(notify->signed_in(), std::nullopt);
}

TEST_F(AuthWatcherTest,
       the_state_current_at_subscription_is_not_sent_and_the_task_ends_with_its_owner) {
  // Only the change made after subscribing produces an event.
  EXPECT_EQ(publish(AuthState::signed_out(core::SignOutReason::session_ended)),
            (std::vector<std::string>{"qz://auth signed_out"}));
  // Destroying the watch is what ends the watcher's loop. The join is a coroutine, so it is run on
  // the runtime and awaited through a future with a time limit, which turns a task that never ends
  // into a failure and not a hang.
  auth.reset();
  auto ended = boost::asio::co_spawn(runtime.executor(), watcher.join(), boost::asio::use_future);
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(ended.get());
  std::lock_guard lock(mutex);
  // publish() emptied the list, so an entry here would be a late event for the initial state or
  // one caused by the watch going away.
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace zelto::desktop
