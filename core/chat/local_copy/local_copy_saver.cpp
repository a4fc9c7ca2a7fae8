#include "core/chat/local_copy/local_copy_saver.hpp"

#include <utility>

#include "core/base/heap_trim.hpp"
#include "core/chat/local_copy/local_copy_save.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> chat_run_local_copy_saver(std::shared_ptr<CoreClient> client,
                                                       core::Clock& clock,
                                                       core::Clock::duration interval) {
  for (;;) {
    co_await clock.sleep_for(interval);
    if (!client->local_copy_changed.exchange(false)) continue;
    co_await chat_save_local_copy(*client);
    // The written copy's text and records are gone now, but not from the heaps.
    core::return_free_heap_pages();
  }
}

}  // namespace zelto::chat
