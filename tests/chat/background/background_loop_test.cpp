// The background loop with scripted connection attempts on a manual clock: the schedule of waits
// between attempts, what cuts a wait short and what resets the delay, sign-in changes, the
// realtime switch, a missing TLS configuration, and the local-copy saver it starts.

#include "core/chat/realtime/background_loop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "core/chat/client/chat_online.hpp"
#include "core/runtime/task.hpp"
#include "core/store/account_paths.hpp"
#include "tests/chat/background/background_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat {
namespace {

using namespace background_testing;
using namespace std::chrono_literals;
using core::AuthState;
using std::chrono::nanoseconds;

// A wall-clock time whose jitter term is `j` (its nanoseconds modulo 500).
core::Clock::system_time wall_with_jitter(int j) {
  // Midnight is a whole number of seconds and 1000 is twice 500, so both vanish modulo 500 and j
  // remains: for j = 250 the odd part is 1250, and 1250 mod 500 = 250. This needs j from 0 to 499.
  return core::Clock::system_time(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}) +
         std::chrono::nanoseconds(1000 + j);
}

// Replaces the real connection with scripted steps. The loop calls attempt() on the runtime while
// the test body polls from its own thread, so script_, attempts_ and wall_ are touched only under
// mutex_.
class BackgroundLoop : public BackgroundFixture {
 protected:
  using Auth = core::WatchReceiver<AuthState>;
  using Switch = core::WatchReceiver<bool>;
  using Step = std::function<asio::awaitable<ConnectionOutcome>(Auth&, Switch&)>;

  // The loop's connect callback holds a bare `this`, so the loop has to be cancelled and joined
  // before the fixture goes away. A test that joins the loop itself sets started_ to false, which
  // skips this.
  void TearDown() override {
    if (started_) {
      loop_.abort();
      run(loop_.join());
    }
    BackgroundFixture::TearDown();
  }

  // An empty maker stands for the default TLS configuration; the connect callback checks that an
  // attempt is handed a configuration even then.
  void start(TlsConfigMaker tls = {}) {
    BackgroundParts parts;
    parts.connect = [this](std::shared_ptr<CoreClient>, Auth& auth, Switch& enabled,
                           std::shared_ptr<const core::TlsClientConfig> tls_config) {
      EXPECT_NE(tls_config, nullptr);
      // Hands on the awaitable without being a coroutine itself, so no coroutine frame depends on
      // this lambda's captures.
      return attempt(auth, enabled);
    };
    parts.tls = std::move(tls);
    parts.clock = clock;
    loop_ = runtime.spawn(chat_background_start(client, std::move(parts)));
    started_ = true;
  }

  // The next attempts, in order; once they are used up an attempt lasts until sign-out.
  void script(std::vector<Step> steps) {
    const std::lock_guard lock(mutex_);
    script_.insert(script_.end(), steps.begin(), steps.end());
  }
  // Each attempt then leaves the wall clock at this time, which sets the next wait's jitter.
  void jitter_after_attempts(core::Clock::system_time wall) {
    const std::lock_guard lock(mutex_);
    wall_ = wall;
  }

  // Leaves the online mark alone, so to the loop the connection was never up. That is the
  // difference from drops().
  static Step fails() {
    return [](Auth&, Switch&) -> asio::awaitable<ConnectionOutcome> {
      co_return ConnectionOutcome::failed;
    };
  }
  // Online after its hello, then the socket ends.
  Step drops() {
    return [this](Auth&, Switch&) -> asio::awaitable<ConnectionOutcome> {
      // The online mark is set by hand in place of a hello. The loop is expected to take it as
      // proof that the connection was up, and to clear it.
      client->chat().with([](ChatState& state) { state.online = true; });
      co_return ConnectionOutcome::disconnected;
    };
  }
  // Online until the person signs out, as a live connection is.
  static Step until_signed_out() {
    return [](Auth& auth, Switch&) -> asio::awaitable<ConnectionOutcome> {
      // A changed profile also wakes this wait, but the state is still SignedIn then, so the
      // attempt goes on.
      while (co_await auth.changed()) {
        if (!auth.get().is<AuthState::SignedIn>()) break;
      }
      co_return ConnectionOutcome::signed_out;
    };
  }
  // Online until the switch turns off; then it goes offline itself, as the connection does.
  Step until_switched_off() {
    return [this](Auth&, Switch& enabled) -> asio::awaitable<ConnectionOutcome> {
      while (co_await enabled.changed()) {
        if (!enabled.get()) break;
      }
      // State and event are both handled here, so a second offline event seen by a test could only
      // come from the loop.
      co_await chat_set_online(*client, false);
      chat_emit_client_event(*client, events::Connection{ConnectionStatus::offline});
      co_return ConnectionOutcome::stopped;
    };
  }

  std::size_t attempts() const {
    const std::lock_guard lock(mutex_);
    return attempts_.size();
  }
  // Whether the realtime switch was on at each attempt's start.
  std::vector<bool> switch_at_attempts() const {
    const std::lock_guard lock(mutex_);
    return attempts_;
  }

  // The loop waits on the clock beside the saver.
  bool backing_off() const {
    // Two sleepers are the saver and the loop. Tests wait for this before they move the clock: a
    // loop not yet asleep would start its wait from the later time and miss the advance.
    return eventually([&] { return clock->sleepers() == 2; });
  }

  // The next attempt starts exactly `wait` after the loop went to sleep, not a nanosecond
  // sooner.
  void expect_next_attempt_after(nanoseconds wait) {
    // Steps to one nanosecond short of the wait, checks that nothing happened, then takes the last
    // nanosecond. For 1 s that is 999,999,999 ns and then 1 ns.
    const std::size_t before = attempts();
    ASSERT_TRUE(backing_off());
    clock->advance(wait - 1ns);
    // On longer waits the saver wakes during the advance, so this also lets it fall asleep again
    // before the attempts are counted.
    ASSERT_TRUE(backing_off());
    EXPECT_EQ(attempts(), before) << "the attempt came before " << wait.count() << " ns";
    clock->advance(1ns);
    ASSERT_TRUE(eventually([&] { return attempts() == before + 1; }))
        << "no attempt " << wait.count() << " ns after the last";
  }

  void publish_changed_profile() {
    run([](core::AccountSession& session) -> asio::awaitable<void> {
      auto guard = co_await core::session_lock(session);
      // Copied out first, because the assignment below replaces the state that me() points into.
      // The account stays the same and signed in; the longer name makes the value differ from the
      // one before.
      core::Me me = *guard->auth.me();
      me.display_name += " (away)";
      guard->auth = AuthState::signed_in(std::move(me));
    }(*session));
  }

  core::TaskHandle<void> loop_;
  bool started_ = false;

 private:
  // Plays one connection attempt: takes the next step, records the switch, runs the step, then
  // sets the wall clock. The lock is held in two short scopes and never across a co_await, as the
  // coroutine may resume on another thread.
  asio::awaitable<ConnectionOutcome> attempt(Auth& auth, Switch& enabled) {
    Step step;
    {
      const std::lock_guard lock(mutex_);
      attempts_.push_back(enabled.get());
      if (script_.empty()) {
        step = until_signed_out();
      } else {
        step = std::move(script_.front());
        script_.pop_front();
      }
    }
    // step stays in this frame until the awaitable has finished, because a step's coroutine uses
    // its lambda's captures, such as the `this` of drops().
    auto running = step(auth, enabled);
    const ConnectionOutcome outcome = co_await std::move(running);
    core::Clock::system_time wall;
    {
      const std::lock_guard lock(mutex_);
      wall = wall_;
    }
    // Comes after the step and before the outcome is returned, so the loop finds this time when it
    // works out its next wait.
    clock->set_now(wall);
    co_return outcome;
  }

  mutable std::mutex mutex_;
  std::deque<Step> script_;
  std::vector<bool> attempts_;
  core::Clock::system_time wall_ = wall_with_jitter(250);  // a factor of exactly 1
};

TEST_F(BackgroundLoop, a_refusing_server_is_tried_again_after_doubling_waits_each_told_offline) {
  sign_in();
  // Eight failures: one at the start and one after each of the seven waits. The delay doubles from
  // 1 s to 16 s, and the next doubling, 32 s, is cut to 30 s.
  script({fails(), fails(), fails(), fails(), fails(), fails(), fails(), fails()});
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  for (nanoseconds wait : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) {
    // Once the loop sleeps, the failed attempt has been reported in full, so take() finds its one
    // offline event and empties the sink for the next round.
    ASSERT_TRUE(backing_off());
    EXPECT_EQ(events_of<events::Connection>(sink->take()),
              std::vector<events::Connection>{{ConnectionStatus::offline}})
        << "each failed attempt tells the page it is offline";
    expect_next_attempt_after(wait);
  }
}

TEST_F(BackgroundLoop, the_wait_spreads_the_delay_by_the_wall_clocks_jitter_and_not_before_1970) {
  sign_in();
  script({fails(), fails(), fails(), fails(), fails(), fails()});
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  struct Case {
    core::Clock::system_time wall;  // when the attempt before the wait ends
    nanoseconds wait;
  };
  // The waits follow delay * (750 + j) / 1000. With j = 0, 2 s becomes 1500 ms; with j = 499, 4 s
  // becomes 4996 ms; with j = 250, the delay is unchanged. A time before 1970 counts as j = 0, so
  // 8 s becomes 6 s.
  const Case cases[] = {
      {wall_with_jitter(0), 1500ms},                     // delay 2 s
      {wall_with_jitter(499), 4996ms},                   // delay 4 s
      {core::Clock::system_time(-1'500'000'123ns), 6s},  // delay 8 s, the clock before 1970
      {wall_with_jitter(250), 16s},                      // delay 16 s
  };
  // Each time set once the attempt before has ended, so it is the next attempt that takes it.
  ASSERT_TRUE(backing_off());
  jitter_after_attempts(cases[0].wall);
  // The first attempt ended with the default jitter of 250, so this wait is the plain 1 s. The
  // second attempt, which ends it, picks up cases[0].wall.
  expect_next_attempt_after(1s);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(backing_off());
    // The attempt that ends wait i leaves the time for wait i + 1, so the time is set one round
    // ahead; the last case has no successor.
    if (i + 1 < std::size(cases)) jitter_after_attempts(cases[i + 1].wall);
    expect_next_attempt_after(cases[i].wait);
  }
}

TEST_F(BackgroundLoop, a_nudge_cuts_the_wait_short_and_starts_again_from_the_first_delay) {
  sign_in();
  script({fails(), fails(), fails(), fails(), fails()});
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  expect_next_attempt_after(1s);
  expect_next_attempt_after(2s);
  ASSERT_TRUE(backing_off()) << "waiting 4 s";
  // Attempts 1 to 3 have used the waits of 1 s and 2 s. The nudge brings attempt 4 during the 4 s
  // wait, and after it the delays begin at 1 s again instead of going on to 8 s.
  client->nudge();
  ASSERT_TRUE(eventually([&] { return attempts() == 4; })) << "at once, the clock has not moved";
  expect_next_attempt_after(1s);
  expect_next_attempt_after(2s);
}

TEST_F(BackgroundLoop, a_connection_that_was_up_and_dropped_is_tried_again_after_the_first_delay) {
  sign_in();
  script({fails(), fails(), fails(), drops(), fails(), fails()});
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  expect_next_attempt_after(1s);
  expect_next_attempt_after(2s);
  // The attempt that ends this wait is the fourth step, drops(). Without a reset the next wait
  // would be 8 s.
  expect_next_attempt_after(4s);
  ASSERT_TRUE(backing_off());
  EXPECT_FALSE(state([](const ChatState& s) { return s.online; })) << "marked offline";
  expect_next_attempt_after(1s);
  expect_next_attempt_after(2s);
}

TEST_F(BackgroundLoop, a_sign_in_change_cuts_the_wait_short_and_keeps_the_doubled_delay) {
  sign_in();
  script({fails(), fails(), fails(), fails()});
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  expect_next_attempt_after(1s);
  ASSERT_TRUE(backing_off()) << "waiting 2 s";
  // Unlike a nudge, this leaves the delay alone: the 2 s wait is cut short but still counts as a
  // doubling, so the next one is 4 s.
  publish_changed_profile();
  ASSERT_TRUE(eventually([&] { return attempts() == 3; })) << "at once, the clock has not moved";
  expect_next_attempt_after(4s);
}

TEST_F(BackgroundLoop, signing_out_while_connected_resets_at_once_without_an_offline_event) {
  sign_in();
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1; }));
  // Filled by hand, as a scripted attempt loads nothing; the sign-out then has something to clear.
  state([](ChatState& s) {
    s.me_id = uuid(alice_id);
    s.list.conversations[chat_id(1)] = row(chat_id(1), "2026-01-01T00:00:00Z");
    s.online = true;
  });
  // Drops the events of the start, so the exact list checked below holds just what the sign-out
  // caused.
  sink->take();

  sign_out();
  ASSERT_TRUE(eventually([&] { return !events_of<events::Online>(sink->events()).empty(); }));
  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events), std::vector<std::string>{"online"});
  EXPECT_EQ(events_of<events::Online>(events)[0].user_ids, std::vector<core::Uuid>{})
      << "the page forgets who is online";
  EXPECT_TRUE(state(
      [](const ChatState& s) { return s.list.conversations.empty() && !s.me_id && !s.online; }));
  // The one sleeper left is the saver.
  EXPECT_EQ(clock->sleepers(), 1u) << "no back-off: the loop waits for a sign-in";

  sign_in("bob");
  ASSERT_TRUE(eventually([&] { return attempts() == 2; })) << "a sign-in connects at once";
}

TEST_F(BackgroundLoop, the_realtime_switch_holds_connections_back_until_it_turns_on_again) {
  start();
  ASSERT_TRUE(eventually([&] { return !sink->events().empty(); })) << "the start-up reset";
  sink->take();
  // Switched off before the sign-in, so the sign-in alone must not start a connection. The script
  // is in place before the switch turns on, as the attempt may follow at once.
  client->realtime_enabled().set(false);
  sign_in();
  script({until_switched_off()});
  client->realtime_enabled().set(true);
  ASSERT_TRUE(eventually([&] { return attempts() == 1; })) << "the switch turning on connects";
  // attempts_ records the switch as an attempt starts, so one made while it was off would show up
  // as a false here.
  EXPECT_EQ(switch_at_attempts(), std::vector<bool>{true}) << "nothing tried while off";
  EXPECT_TRUE(sink->take().empty()) << "nothing told the page while off";

  client->realtime_enabled().set(false);
  ASSERT_TRUE(eventually([&] { return !sink->events().empty(); }));
  EXPECT_EQ(events_of<events::Connection>(sink->take()),
            std::vector<events::Connection>{{ConnectionStatus::offline}})
      << "only the connection's own offline, none from the loop";
  EXPECT_EQ(clock->sleepers(), 1u) << "no back-off: the loop waits for the switch";
  client->realtime_enabled().set(true);
  ASSERT_TRUE(eventually([&] { return attempts() == 2; }));
  EXPECT_EQ(switch_at_attempts(), (std::vector<bool>{true, true}));
}

TEST_F(BackgroundLoop,
       without_a_tls_configuration_it_logs_once_and_never_connects_but_still_saves) {
  auto& log = core::testing_support::LogCapture::get();
  sign_in();
  log.take();
  start([]() -> core::CoreResult<std::shared_ptr<const core::TlsClientConfig>> {
    return core::fail(core::CoreError::bad_config("tls: no trust roots"));
  });
  if (log.installed()) {
    std::string lines;
    // take() empties the capture, so the pieces are joined across polls; otherwise the checked
    // line could be lost in an earlier poll.
    ASSERT_TRUE(eventually([&] {
      lines += log.take();
      return lines.find("realtime disabled") != std::string::npos;
    }));
    EXPECT_NE(lines.find("ERROR chat: realtime disabled: no TLS configuration code=client.config"),
              std::string::npos)
        << lines;
  }
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; })) << "the saver alone waits";
  EXPECT_EQ(attempts(), 0u);
  EXPECT_TRUE(events_of<events::Connection>(sink->events()).empty());

  state([](ChatState& s) { s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt); });
  // Raised after the state is changed, so a saver that sees the flag also finds the new row.
  client->local_copy_changed = true;
  clock->advance(3s);
  ASSERT_TRUE(eventually([&] { return files->writes == 1; })) << "the saver still runs";
  auto copy = stored_copy();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->conversations.size(), 1u);
  EXPECT_EQ(copy->conversations[0].id, chat_id(1));
  EXPECT_FALSE(loop_.is_finished()) << "the background work goes on as its saver";
}

// The saver belongs to the background work: once that has ended, nothing is saved any more and
// nothing holds the account's database open, with or without a live connection.
TEST_F(BackgroundLoop, ending_the_background_work_stops_its_saver) {
  sign_in();
  for (const bool with_tls : {true, false}) {
    SCOPED_TRACE(with_tls ? "connected" : "without a TLS configuration");
    TlsConfigMaker tls;
    if (!with_tls) {
      tls = []() -> core::CoreResult<std::shared_ptr<const core::TlsClientConfig>> {
        return core::fail(core::CoreError::bad_config("tls: no trust roots"));
      };
    }
    start(std::move(tls));
    ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));

    loop_.abort();
    // join() gives false for a task that was cancelled.
    EXPECT_FALSE(run(loop_.join())) << "ended by the cancellation";
    started_ = false;
    ASSERT_TRUE(eventually([&] { return clock->sleepers() == 0; })) << "the saver has stopped";
    // Leaves work that a living saver would write at its 3 s wake, so zero writes shows that it
    // has gone.
    state([](ChatState& s) { s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt); });
    client->local_copy_changed = true;
    clock->advance(3s);
    EXPECT_EQ(files->writes, 0);
  }
}

// A copy built while its account was still signed in and written only once the sign-out has
// erased the account must not bring the account's database back.
TEST_F(BackgroundLoop, a_copy_on_its_way_when_its_account_signs_out_is_never_written) {
  sign_in();
  std::promise<void> writing, signed_out;
  // Parks the write on the blocking pool between its start and the database until the sign-out is
  // over. The future is shared because std::function needs a copyable callable.
  files->before_write = [&, done = signed_out.get_future().share()] {
    writing.set_value();
    done.wait();
  };
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1 && clock->sleepers() == 1; }));
  state([](ChatState& s) { s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt); });
  client->local_copy_changed = true;
  clock->advance(3s);
  // This waits in real time, since the write runs on a pool thread and not on the manual clock.
  ASSERT_EQ(writing.get_future().wait_for(10s), std::future_status::ready);

  sign_out(/*erase=*/true);
  const auto database = core::store_db_path(accounts_root(), uuid(alice_id));
  ASSERT_FALSE(std::filesystem::exists(database)) << "erased by the sign-out";
  signed_out.set_value();
  // The counter goes up when the call returns, whatever its result. One write here means that the
  // parked call has ended, not that a copy was stored.
  ASSERT_TRUE(eventually([&] { return files->writes == 1; }));
  EXPECT_FALSE(std::filesystem::exists(database)) << "the erased account was written again";

  // And the next wake of the saver, with the flag the reset raised, writes nobody's copy.
  clock->advance(3s);
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
  EXPECT_EQ(files->writes, 1);
}

TEST_F(BackgroundLoop, many_changes_within_a_second_are_written_once_at_the_savers_next_wake) {
  sign_in();
  start();
  ASSERT_TRUE(eventually([&] { return attempts() == 1 && clock->sleepers() == 1; }));
  for (int change = 1; change <= 5; ++change) {
    state([&](ChatState& s) {
      s.list.conversations[chat_id(1)] = row(chat_id(1), std::nullopt);
      s.list.conversations[chat_id(1)].title = "title " + std::to_string(change);
    });
    client->local_copy_changed = true;
    // Five steps of 200 ms make 1 s, and the 2 s further down bring the total to the saver's wake
    // at 3 s.
    clock->advance(200ms);
  }
  EXPECT_EQ(files->writes, 0) << "not before the saver wakes";
  clock->advance(2s);
  // Also waits for the saver to sleep again, so the next 3 s are measured from a settled state.
  ASSERT_TRUE(eventually([&] { return files->writes == 1 && clock->sleepers() == 1; }));
  clock->advance(3s);
  ASSERT_TRUE(eventually([&] { return clock->sleepers() == 1; }));
  EXPECT_EQ(files->writes, 1) << "nothing changed since";
  auto copy = stored_copy();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->conversations.size(), 1u);
  EXPECT_EQ(copy->conversations[0].title, "title 5");
}

}  // namespace
}  // namespace zelto::chat
