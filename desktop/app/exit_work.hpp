#pragma once
// The work done when the program is asked to exit: the signed-in account's local copy is
// written once more, waited for at most `desk_exit_save_timeout`. A write that has already
// reached the database is waited for to its end, even past the deadline, so the exit never
// cuts a database write off half way; a write still waiting to start is given up.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include <boost/asio/awaitable.hpp>

#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/session_local_copy.hpp"

namespace zelto::desktop {

inline constexpr std::chrono::seconds desk_exit_save_timeout{1};

// Where the final write and the exit agree whether the write happens. The writer calls
// begin() just before it touches the database and skips the write when it answers false.
class ExitWriteGate final : public core::LocalCopyWriteGate {
 public:
  // True when the write may go ahead; false once the exit has stopped waiting.
  bool begin() override;
  // Called by the exit at its deadline: true when no write had begun (and none will now).
  bool give_up();

 private:
  enum class State { waiting, writing, given_up };
  std::mutex mutex_;
  State state_ = State::waiting;
};

// The final write of the local copy: `chat_save_local_copy` of the core client, told about the
// gate. Its failures are its own to log.
using LocalCopySave = std::function<boost::asio::awaitable<void>(std::shared_ptr<ExitWriteGate>)>;

// Runs `save` as a task of its own and waits for it or the deadline, as described above. Never
// fails: an exception of `save` is logged.
boost::asio::awaitable<void> desk_exit_save(core::Clock& clock, LocalCopySave save,
                                            core::Clock::duration timeout = desk_exit_save_timeout);

// The exit work for the main thread: runs desk_exit_save on `runtime` and blocks until it ends.
// Must not be called from a thread of `runtime`.
void run_exit_work(core::Runtime& runtime, core::Clock& clock, LocalCopySave save);

class SharedStates;

// The program's exit: when the core was built, its client's local copy is written once more
// through run_exit_work; a core that is not registered or failed to build leaves nothing to do.
void desk_exit_save_core(const SharedStates& states, core::Runtime& runtime, core::Clock& clock);

}  // namespace zelto::desktop
