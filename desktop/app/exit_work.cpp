/*
 * Runs the final save at exit with a bounded wait. desk_exit_save_core picks the client,
 * run_exit_work blocks the calling thread on a future, and on the runtime desk_exit_save joins the
 * save's task under a deadline. The writer and the exit share one ExitWriteGate, whose state
 * decides at the deadline whether the task is aborted or waited for.
 */
#include "desktop/app/exit_work.hpp"

#include <exception>
#include <future>
#include <optional>
#include <utility>

#include <boost/asio/this_coro.hpp>

#include "core/base/log.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"
#include "core/runtime/task.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/registry/ready_core.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;

constexpr std::string_view log_target = "zelto::desktop::exit";

asio::awaitable<void> exit_and_signal(core::Clock& clock, LocalCopySave save,
                                      std::shared_ptr<std::promise<void>> done) {
  co_await desk_exit_save(clock, std::move(save));
  done->set_value();
}

}  // namespace

bool ExitWriteGate::begin() {
  // Both methods decide under one mutex, so a deadline landing just as the write starts has one
  // winner: begin() first makes give_up() answer false, give_up() first makes begin() answer
  // false.
  std::lock_guard lock(mutex_);
  if (state_ == State::given_up) return false;
  state_ = State::writing;
  return true;
}

bool ExitWriteGate::give_up() {
  std::lock_guard lock(mutex_);
  if (state_ == State::writing) return false;
  state_ = State::given_up;
  return true;
}

asio::awaitable<void> desk_exit_save(core::Clock& clock, LocalCopySave save,
                                     core::Clock::duration timeout) {
  auto gate = std::make_shared<ExitWriteGate>();
  auto executor = co_await asio::this_coro::executor;
  auto write = save(gate);
  auto task = core::spawn_on(executor, std::move(write));
  try {
    std::optional<bool> joined = co_await core::with_deadline(clock, timeout, task.join());
    // Empty means the deadline came first. The task has not ended by that alone, so it must be
    // either aborted or joined again here.
    if (!joined) {
      if (gate->give_up()) {
        // Still waiting for the core lock or the like: stop it where it stands.
        task.abort();
        core::log::info(log_target, "local copy not written before the exit deadline");
        co_return;
      }
      // The database write is under way; cutting it off could lose the copy.
      joined = co_await task.join();
    }
    // A write ended by a cancellation leaves no value, and nothing written.
    if (!*joined) core::log::info(log_target, "local copy not written: its write was stopped");
  } catch (const std::exception& e) {
    core::log::info(log_target, "local copy write failed", {{"error", e.what()}});
  } catch (...) {
    core::log::info(log_target, "local copy write failed");
  }
}

void run_exit_work(core::Runtime& runtime, core::Clock& clock, LocalCopySave save) {
  // Shared with the coroutine, so the promise outlives set_value() even when the woken thread has
  // already left this function.
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  auto work = exit_and_signal(clock, std::move(save), done);
  runtime.spawn(std::move(work));
  finished.wait();
}

void desk_exit_save_core(const SharedStates& states, core::Runtime& runtime, core::Clock& clock) {
  const auto core = ready_core(states);
  if (!core) return;
  // The save is passed a plain reference to the client; this pointer, captured in the lambda that
  // desk_exit_save holds until it ends, keeps the client alive.
  std::shared_ptr<chat::CoreClient> client = (*core)->client;
  run_exit_work(runtime, clock, [client](std::shared_ptr<ExitWriteGate> gate) {
    return chat::chat_save_local_copy(*client, std::move(gate));
  });
}

}  // namespace zelto::desktop
