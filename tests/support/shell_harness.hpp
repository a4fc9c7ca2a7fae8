#pragma once
// A shell context for command tests: a real runtime, the shared-state registry, the events the
// commands send, and a dispatcher over chosen handlers whose answers the test can wait for.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/registry/shared_states.hpp"
#include "support/forwarding_main_thread.hpp"

namespace zelto::desktop::testing_support {

struct Answer {
  bool ok = false;
  nlohmann::json value;

  friend bool operator==(const Answer&, const Answer&) = default;
};

struct Event {
  std::string name;
  nlohmann::json payload;
};

class ShellHarness {
 public:
  ShellHarness()
      : context{states,
                runtime,
                [this](std::string name, RawJson payload) {
                  std::lock_guard lock(mutex_);
                  events_.push_back({std::move(name), nlohmann::json::parse(payload.text())});
                  changed_.notify_all();
                },
                main_thread,
                [this] { ++shown; },
                nullptr} {}

  ~ShellHarness() { runtime.stop(); }

  void use(HandlerSet handlers) {
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states.is_registered(state); };
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime.executor(), std::move(job));
    };
    dispatcher_ =
        std::make_unique<Dispatcher>(std::move(hooks), command_table(), std::move(handlers));
  }

  // Dispatches and waits (at most ten seconds) for the answer.
  Answer call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.window_label = "main";
    return call(std::move(invocation));
  }

  // The same for a call made whole, such as one with a raw-bytes body.
  Answer call(Invocation invocation) {
    auto box = std::make_shared<Box>();
    const std::string name = invocation.name;
    dispatcher_->ipc_dispatch(std::move(invocation), Reply(name, [box](bool ok, RawJson value) {
                                std::lock_guard lock(box->mutex);
                                box->answer = Answer{ok, nlohmann::json::parse(value.text())};
                                box->done.notify_all();
                              }));
    // Only a guard against a command that never answers: a loaded machine can take seconds.
    std::unique_lock lock(box->mutex);
    box->done.wait_for(lock, std::chrono::seconds(30), [&] { return box->answer.has_value(); });
    return box->answer.value_or(Answer{false, "no answer"});
  }

  // Waits until `count` events have been sent; returns those sent so far.
  std::vector<Event> events(std::size_t count = 0) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
    return events_;
  }

  // Waits until `count` events named `name` have been sent; returns those sent so far.
  std::vector<Event> events_named(const std::string& name, std::size_t count = 0) {
    std::unique_lock lock(mutex_);
    std::vector<Event> named;
    changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      named.clear();
      for (const Event& event : events_) {
        if (event.name == name) named.push_back(event);
      }
      return named.size() >= count;
    });
    return named;
  }

  // Runs the work posted to the main thread so far.
  std::size_t run_main() {
    std::deque<std::function<void()>> jobs;
    {
      std::lock_guard lock(mutex_);
      jobs.swap(main_jobs_);
    }
    for (auto& job : jobs) job();
    return jobs.size();
  }

  core::Runtime runtime{2, 1};
  SharedStates states;
  int shown = 0;
  ForwardingMainThread main_thread{[this](std::function<void()> job) {
    std::lock_guard lock(mutex_);
    main_jobs_.push_back(std::move(job));
  }};
  ShellContext context;

 private:
  struct Box {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Answer> answer;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::deque<std::function<void()>> main_jobs_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace zelto::desktop::testing_support
