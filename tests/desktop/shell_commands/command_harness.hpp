#pragma once
// The shell's commands behind a real dispatcher and runtime. The test thread plays the main
// thread: work posted there waits in a queue until the test pumps it, so a task that only posts
// can be seen not to answer on its own.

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
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell/notify_commands.hpp"
#include "desktop/commands/shell/shell_commands.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/registry/shared_states.hpp"
#include "support/forwarding_main_thread.hpp"

namespace zelto::desktop::testing {

struct Answer {
  bool ok = false;
  nlohmann::json value;
  bool operator==(const Answer&) const = default;
};

class CommandHarness {
 public:
  // `record_tray`: the commands' tray requests land in `tray_calls`; otherwise they go to
  // `context.tray`, which stays null.
  explicit CommandHarness(bool record_tray = true)
      : context{states, runtime, [](std::string, RawJson) {}, main_thread, [this] { ++shown; },
                nullptr} {
    ShellTrayHooks tray;
    tray.set_unread_image = [this](bool unread) {
      tray_calls.push_back(unread ? "unread image" : "plain image");
    };
    tray.toggle = [this](bool on) { tray_calls.push_back(on ? "build" : "remove"); };
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states.is_registered(state); };
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime.executor(), std::move(job));
    };
    HandlerSet handlers = record_tray ? shell_command_handlers(context, std::move(tray))
                                      : shell_command_handlers(context);
    handlers.merge(notify_command_handlers(context));
    dispatcher_ =
        std::make_unique<Dispatcher>(std::move(hooks), command_table(), std::move(handlers));
  }
  ~CommandHarness() { runtime.stop(); }

  // Dispatches, pumping the main queue, until the answer arrives (at most ten seconds).
  Answer call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    auto answer = std::make_shared<std::optional<Answer>>();
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.window_label = "main";
    dispatcher_->ipc_dispatch(std::move(invocation),
                              Reply(name, [this, answer](bool ok, RawJson value) {
                                std::lock_guard lock(mutex_);
                                *answer = Answer{ok, nlohmann::json::parse(value.text())};
                                changed_.notify_all();
                              }));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_lock lock(mutex_);
    while (!answer->has_value()) {
      if (!main_jobs_.empty()) {
        auto job = std::move(main_jobs_.front());
        main_jobs_.pop_front();
        ++main_jobs_run;
        lock.unlock();
        job();
        lock.lock();
        continue;
      }
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    return answer->value_or(Answer{false, "no answer"});
  }

  // First, so that it goes last.
  core::Runtime runtime{2, 1};
  SharedStates states;
  ForwardingMainThread main_thread{[this](std::function<void()> job) {
    std::lock_guard lock(mutex_);
    main_jobs_.push_back(std::move(job));
    changed_.notify_all();
  }};
  ShellContext context;
  int shown = 0;
  int main_jobs_run = 0;
  std::vector<std::string> tray_calls;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> main_jobs_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace zelto::desktop::testing
