// The call window's commands behind the real dispatcher and runtime, over a recording shell: the
// test thread plays the GUI thread and runs what the commands post there.

#include "desktop/commands/calls/call_window_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/call/call_window_state.hpp"
#include "desktop/call_window/fake_call_window_shell.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/registry/shared_states.hpp"
#include "support/forwarding_main_thread.hpp"
#include "support/log_capture.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::FakeCallWindowShell;

// Sends commands through the real dispatcher and checks both the answer and what a recording shell
// was told to do. `call` dispatches from the test thread, the dispatcher's tasks run on the
// runtime's executor, and work for the GUI thread lands in `gui_jobs_`, which the test thread
// empties while it waits. The reply callback stores an Answer under `mutex_` and wakes the waiting
// thread. GUI jobs run only inside `call`, so a test reads the shell's `ops` and `events` between
// calls.
struct Answer {
  bool ok = false;
  json value;
  std::string text;  // as answered, for the key order
};

const json wrong_state = json::parse(R"({"code":"client.wrong_state","request_id":null})");
constexpr std::string_view opened_chat_id = "0a000000-0000-4000-8000-0000000000a2";

class CallWindowCommands : public ::testing::Test {
 protected:
  // Registers the call window state and puts the shell into the context before building the
  // dispatcher. The hooks capture `this`, so they depend on the fixture staying in place until the
  // runtime has stopped.
  CallWindowCommands() {
    states.register_call_window(std::make_shared<CallWindow>());
    context.call_window = shell;
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states.is_registered(state); };
    // Posting to the executor makes the commands run away from the test thread, as they would in
    // the program, so their GUI work really has to cross threads.
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime.executor(), std::move(job));
    };
    dispatcher_ = std::make_unique<Dispatcher>(std::move(hooks), command_table(),
                                               call_window_command_handlers(context));
  }
  // Stopped before any member is destroyed: `mutex_`, `gui_jobs_` and `dispatcher_` are declared
  // after `runtime`, so they would go first while a job on the executor might still use them.
  ~CallWindowCommands() override { runtime.stop(); }

  // Dispatches, running the GUI jobs as they come, until the answer arrives; then runs what the
  // command left queued, as the GUI loop would.
  Answer call(const std::string& name, json args = json::object()) {
    // Shared with the callback, so a reply that comes after the deadline still writes to live
    // memory and not to a finished stack frame.
    auto answer = std::make_shared<std::optional<Answer>>();
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.window_label = "main";
    dispatcher_->ipc_dispatch(std::move(invocation),
                              Reply(name, [this, answer](bool ok, RawJson value) {
                                // The reply may come from a runtime thread or from a GUI job on
                                // the test thread, and both paths take this lock. That is why
                                // neither the dispatch nor a job runs with it held.
                                std::lock_guard lock(mutex_);
                                *answer = Answer{ok, json::parse(value.text()), value.text()};
                                changed_.notify_all();
                              }));
    // Fixed once, so that repeated wake-ups do not extend the ten seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_lock lock(mutex_);
    // The queue is checked and the wait begun under one lock, so a job or an answer posted in
    // between cannot be missed. Queued jobs go first, since the command may be waiting for one of
    // them before it can answer.
    while (!answer->has_value()) {
      if (run_one(lock)) continue;
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    while (run_one(lock)) {
    }
    // Without an answer in time the result is a failure whose value is the text "no answer".
    return answer->value_or(Answer{false, "no answer", {}});
  }

  // Fields in `extra` replace the defaults or add to them, so `start({{"video", true}})` turns the
  // video on, while a plain `start()` sends neither group nor chat.
  Answer start(json extra = json::object()) {
    json args{{"conversationId", opened_chat_id}, {"video", false}};
    args.update(extra);
    return call("call_window_start", args);
  }

  core::Runtime runtime{2, 1};
  SharedStates states;
  // Called from whichever thread posts the work; it only queues the job and wakes `call`, and the
  // job itself runs later on the test thread.
  ForwardingMainThread main_thread{[this](std::function<void()> job) {
    std::lock_guard lock(mutex_);
    gui_jobs_.push_back(std::move(job));
    changed_.notify_all();
  }};
  ShellContext context{states, runtime, [](std::string, RawJson) {}, main_thread, [] {}, nullptr};
  std::shared_ptr<FakeCallWindowShell> shell = std::make_shared<FakeCallWindowShell>();

 private:
  // Runs the oldest job with the lock released, because the job may answer or post another one,
  // and both lock the same non-recursive mutex. The job is taken off the queue first, so it runs
  // once. The lock is held again on return, as the loops in `call` expect.
  bool run_one(std::unique_lock<std::mutex>& lock) {
    if (gui_jobs_.empty()) return false;
    auto job = std::move(gui_jobs_.front());
    gui_jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> gui_jobs_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

TEST_F(CallWindowCommands, start_opens_the_window_and_take_hands_the_payload_over_once) {
  // A null group is accepted like a missing one and comes out as false in the payload.
  auto opened = start({{"group", nullptr}});
  ASSERT_TRUE(opened.ok) << opened.value;
  EXPECT_EQ(opened.value, nullptr);
  EXPECT_TRUE(shell->window);
  EXPECT_EQ(shell->ops.front(), "create 400x560");

  auto first = call("call_window_take");
  ASSERT_TRUE(first.ok);
  // The text is compared, not the parsed value, because a parsed json object sorts its keys and
  // would hide a change of order.
  EXPECT_EQ(first.text, R"({"kind":"start","conversation_id":")" + std::string(opened_chat_id) +
                            R"(","video":false,"group":false,"chat":null})");
  auto second = call("call_window_take");
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.value, nullptr);
}

TEST_F(CallWindowCommands, start_while_the_window_exists_reaches_it_as_an_open_event) {
  ASSERT_TRUE(start().ok);
  // Empties the pending payload, so the null at the end shows that the second start stored
  // nothing.
  ASSERT_TRUE(call("call_window_take").ok);
  shell->ops.clear();

  auto again = start({{"video", true}, {"group", true}, {"chat", {{"title", "Design"}}}});
  ASSERT_TRUE(again.ok) << again.value;
  ASSERT_EQ(shell->events.size(), 1u);
  EXPECT_EQ(shell->events[0].first, "qz://call-open");
  EXPECT_EQ(json::parse(shell->events[0].second)["chat"],
            json::parse(R"({"title":"Design","photo":null,"caller":null})"));
  EXPECT_TRUE(shell->ops.empty());
  EXPECT_EQ(call("call_window_take").value, nullptr);
}

TEST_F(CallWindowCommands, join_reads_the_call_and_opens_wide_for_a_group_voice_call) {
  const json group_call =
      json::parse(R"({"id":"0b000000-0000-4000-8000-0000000000a1",)"
                  R"("conversation_id":"0a000000-0000-4000-8000-0000000000a2","video":false,)"
                  R"("started_by":"0c000000-0000-4000-8000-0000000000b1","status":"active",)"
                  R"("created_at":"2024-05-01T10:00:00Z","participants":[],"group":true,)"
                  R"("max_participants":8,"joined_count":2})");
  // The call has no video, so the width of 880 instead of 400 comes from `group` alone.
  auto joined = call("call_window_join", {{"call", group_call}});
  ASSERT_TRUE(joined.ok) << joined.value;
  EXPECT_EQ(shell->ops.front(), "create 880x560");
  auto taken = call("call_window_take").value;
  EXPECT_EQ(taken["kind"], "join");
  EXPECT_EQ(taken["call"]["id"], group_call["id"]);
  EXPECT_EQ(taken["chat"], nullptr);

  // A call that does not read is refused before anything happens.
  shell->ops.clear();
  json broken = group_call;
  broken.erase("id");
  EXPECT_FALSE(call("call_window_join", {{"call", broken}}).ok);
  EXPECT_TRUE(shell->ops.empty());
}

TEST_F(CallWindowCommands, a_failed_creation_answers_wrong_state_and_keeps_the_payload) {
  auto& log = core::testing_support::LogCapture::get();
  // Throws away lines captured earlier, so the later search sees those of this failure.
  log.take();
  shell->failing = "create";
  auto failed = start({{"video", true}});
  ASSERT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, wrong_state);
  EXPECT_FALSE(shell->window);
  if (log.installed()) {
    const std::string lines = log.take();
    EXPECT_NE(lines.find("call window"), std::string::npos) << lines;
    EXPECT_NE(lines.find("create failed"), std::string::npos) << lines;
  }

  // The next opening that finds no window replaces it.
  shell->failing.clear();
  // The failed start had video and this one has not, so a false `video` in the taken payload
  // proves that the older payload was replaced.
  ASSERT_TRUE(start().ok);
  EXPECT_FALSE(call("call_window_take").value["video"].get<bool>());
}

// The page can send these three at any time without knowing whether the window is still there:
// each answers ok with null.
TEST_F(CallWindowCommands, mode_show_and_close_without_a_window_do_nothing) {
  for (const auto& [name, args] : std::vector<std::pair<std::string, json>>{
           {"call_window_mode", {{"mode", "mini"}, {"video", false}}},
           {"call_window_show", json::object()},
           {"call_window_close", json::object()}}) {
    SCOPED_TRACE(name);
    auto answer = call(name, args);
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
  }
  EXPECT_TRUE(shell->ops.empty());
  // show sends its event whether or not there is a window; none is no failure.
  ASSERT_EQ(shell->events.size(), 1u);
  EXPECT_EQ(shell->events[0].first, "qz://call-expand");
}

TEST_F(CallWindowCommands, mode_brings_the_window_into_it_and_a_failure_answers_wrong_state) {
  ASSERT_TRUE(start().ok);
  shell->ops.clear();
  ASSERT_TRUE(call("call_window_mode", {{"mode", "mini"}, {"video", false}}).ok);
  // The place is 16 pixels in from the right and bottom edges of a 1920 x 1080 area at scale 1:
  // 1920 - 300 - 16 = 1604 and 1080 - 64 - 16 = 1000.
  EXPECT_EQ(shell->ops,
            (std::vector<std::string>{"on top", "size 300x64", "at 1604,1000", "show"}));

  shell->ops.clear();
  // The shell's own error text does not reach the page; it gets the wrong_state code in its place.
  shell->failing = "show";
  auto failed = call("call_window_mode", {{"mode", "full"}, {"video", true}});
  ASSERT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, wrong_state);

  // A mode the page does not have is refused by the decoding, the window untouched.
  shell->ops.clear();
  // Mode names are matched by exact case, and a number is no mode. The answer is then a plain
  // text, unlike the object with a code that a failing window step gives.
  for (const json& mode : {json("large"), json("Full"), json(1)}) {
    auto refused = call("call_window_mode", {{"mode", mode}, {"video", false}});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.value.is_string()) << "the shell's own text, not a CommandError";
  }
  EXPECT_TRUE(shell->ops.empty());
}

TEST_F(CallWindowCommands, close_destroys_the_window_without_a_close_event_and_keeps_the_payload) {
  ASSERT_TRUE(start().ok);
  ASSERT_TRUE(call_window_exists(context));
  ASSERT_TRUE(call("call_window_close").ok);
  EXPECT_FALSE(shell->window);
  EXPECT_FALSE(call_window_exists(context));
  EXPECT_EQ(shell->ops.back(), "destroy");
  EXPECT_TRUE(shell->events.empty());
  // Nothing took the payload after the start, so it is still pending here.
  EXPECT_NE(call("call_window_take").value, nullptr) << "close does not clear the payload";
}

TEST_F(CallWindowCommands, show_sends_expand_to_the_window) {
  ASSERT_TRUE(start().ok);
  shell->ops.clear();
  ASSERT_TRUE(call("call_window_show").ok);
  ASSERT_EQ(shell->events.size(), 1u);
  // An event without data carries the JSON text "null".
  EXPECT_EQ(shell->events[0], (std::pair<std::string, std::string>{"qz://call-expand", "null"}));
  EXPECT_TRUE(shell->ops.empty()) << "neither looked up, shown nor focused";
}

TEST_F(CallWindowCommands, a_program_without_a_call_window_answers_wrong_state_on_opening) {
  // The handlers were built in the fixture's constructor, so the failure below also shows that
  // they look at the context's shell on each call and keep none of their own.
  context.call_window.reset();
  auto failed = start();
  ASSERT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, wrong_state);
  EXPECT_FALSE(call_window_exists(context));
  // Opening is what reports the missing shell; these three still answer ok.
  for (const char* name : {"call_window_show", "call_window_close", "call_window_take"}) {
    EXPECT_TRUE(call(name).ok) << name;
  }
}

}  // namespace
}  // namespace zelto::desktop
