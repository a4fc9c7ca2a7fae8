#pragma once
// How a task command waits for a file dialog: the dialog opens on the main thread and the
// task waits for its answer without holding a thread.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/runtime/channel.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/files/file_dialogs.hpp"

namespace zelto::desktop {

// Runs `ask` on the main thread with a callback for the answer. Without dialogs, or when the
// dialog lets go of the callback without calling it, the answer is `none`.
template <class T>
boost::asio::awaitable<T> dialog_answer(
    ShellContext& context, T none, std::function<void(FileDialogs&, std::function<void(T)>)> ask) {
  auto answer = std::make_shared<core::BoundedChannel<T>>(context.runtime.executor(), 1);
  auto dialogs = context.file_dialogs;
  context.main_thread.post([dialogs, answer, ask = std::move(ask)] {
    // Closes the channel once the last copy of the callback is gone.
    std::shared_ptr<void> closer(nullptr, [answer](void*) { answer->close(); });
    if (!dialogs) return;
    ask(*dialogs, [answer, closer](T chosen) {
      answer->try_send(std::move(chosen));
      answer->close();
    });
  });
  std::optional<T> chosen = co_await answer->receive();
  co_return chosen ? std::move(*chosen) : std::move(none);
}

}  // namespace zelto::desktop
