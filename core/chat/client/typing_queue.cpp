/*
 * Carries typing signals from many senders to one receiver over a bounded channel that both ends
 * share. Sender copies share one hold, whose destructor closes the channel, and the receiver's
 * destructor closes it too. The slot guards the current sender with its own mutex, so replacing,
 * clearing and offering take turns.
 */
#include "core/chat/client/typing_queue.hpp"

#include "core/runtime/channel.hpp"

namespace zelto::chat {

namespace detail {

struct TypingQueueShared {
  TypingQueueShared(boost::asio::any_io_executor executor, std::size_t capacity)
      : channel(std::move(executor), capacity) {}
  core::BoundedChannel<TypingItem> channel;
};

// Shared by every copy of one sending end; the last copy closes the queue.
struct TypingSenderHold {
  explicit TypingSenderHold(std::shared_ptr<TypingQueueShared> queue) : shared(std::move(queue)) {}
  TypingSenderHold(const TypingSenderHold&) = delete;
  TypingSenderHold& operator=(const TypingSenderHold&) = delete;
  ~TypingSenderHold() { shared->channel.close(); }
  std::shared_ptr<TypingQueueShared> shared;
};

}  // namespace detail

bool TypingSender::try_send(TypingItem item) const {
  // A moved-from sender has no hold and answers false.
  return hold_ && hold_->shared->channel.try_send(std::move(item));
}

TypingReceiver::~TypingReceiver() {
  // A moved-from receiver holds nothing, so moving one out of `typing_queue_create` does not close
  // the queue.
  if (shared_) shared_->channel.close();
}

boost::asio::awaitable<std::optional<TypingItem>> TypingReceiver::receive() {
  // The coroutine's own reference keeps the channel alive while it waits, even if the receiver is
  // destroyed meanwhile.
  auto shared = shared_;
  co_return co_await shared->channel.receive();
}

std::pair<TypingSender, TypingReceiver> typing_queue_create(boost::asio::any_io_executor executor,
                                                            std::size_t capacity) {
  auto shared = std::make_shared<detail::TypingQueueShared>(std::move(executor), capacity);
  TypingSender sender(std::make_shared<detail::TypingSenderHold>(shared));
  TypingReceiver receiver(std::move(shared));
  return {std::move(sender), std::move(receiver)};
}

boost::asio::awaitable<void> TypingSenderSlot::install(TypingSender sender) {
  auto guard = co_await mutex_.lock();
  // If the old sender was the last copy, its queue closes here, while the mutex is still held.
  sender_ = std::move(sender);
}

boost::asio::awaitable<void> TypingSenderSlot::clear() {
  auto guard = co_await mutex_.lock();
  sender_.reset();
}

boost::asio::awaitable<bool> TypingSenderSlot::offer(TypingItem item) {
  auto guard = co_await mutex_.lock();
  co_return sender_ && sender_->try_send(std::move(item));
}

}  // namespace zelto::chat
