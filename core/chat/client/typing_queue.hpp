#pragma once
// The typing signals on their way to the live connection: a bounded queue of pairs (chat, action)
// whose producers never wait, and the core's slot that holds the current connection's sending
// end. A full or closed queue, or an empty slot, drops the signal: typing is cheap to lose.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "core/base/uuid.hpp"
#include "core/records/typing_action.hpp"
#include "core/runtime/async_mutex.hpp"

namespace zelto::chat {

inline constexpr std::size_t typing_queue_capacity = 16;

struct TypingItem {
  core::Uuid conversation_id;
  core::TypingAction action = core::TypingAction::typing;
  friend bool operator==(const TypingItem&, const TypingItem&) = default;
};

class TypingReceiver;

namespace detail {
struct TypingQueueShared;
struct TypingSenderHold;
}  // namespace detail

// A sending end; copies share it. When the last copy goes, the queue closes.
class TypingSender {
 public:
  // Queues the item when there is room and the queue is open; otherwise drops it (false).
  bool try_send(TypingItem item) const;

 private:
  friend std::pair<TypingSender, TypingReceiver> typing_queue_create(
      boost::asio::any_io_executor executor, std::size_t capacity);
  explicit TypingSender(std::shared_ptr<detail::TypingSenderHold> hold) : hold_(std::move(hold)) {}
  std::shared_ptr<detail::TypingSenderHold> hold_;
};

// The one receiving end. Destroying it closes the queue and discards what is waiting.
class TypingReceiver {
 public:
  TypingReceiver(TypingReceiver&&) noexcept = default;
  TypingReceiver& operator=(TypingReceiver&&) noexcept = default;
  TypingReceiver(const TypingReceiver&) = delete;
  TypingReceiver& operator=(const TypingReceiver&) = delete;
  ~TypingReceiver();

  // The oldest item; none once the queue is closed and drained. Cancellable; a cancelled wait
  // takes nothing.
  boost::asio::awaitable<std::optional<TypingItem>> receive();

 private:
  friend std::pair<TypingSender, TypingReceiver> typing_queue_create(
      boost::asio::any_io_executor executor, std::size_t capacity);
  explicit TypingReceiver(std::shared_ptr<detail::TypingQueueShared> shared)
      : shared_(std::move(shared)) {}
  std::shared_ptr<detail::TypingQueueShared> shared_;
};

std::pair<TypingSender, TypingReceiver> typing_queue_create(
    boost::asio::any_io_executor executor, std::size_t capacity = typing_queue_capacity);

// Empty, or the sending end of the current connection's queue, behind a lock of its own (never
// held together with the core lock).
class TypingSenderSlot {
 public:
  explicit TypingSenderSlot(boost::asio::any_io_executor executor) : mutex_(std::move(executor)) {}
  TypingSenderSlot(const TypingSenderSlot&) = delete;
  TypingSenderSlot& operator=(const TypingSenderSlot&) = delete;

  // Puts `sender` in; the sending end that was there is dropped, which closes its queue.
  boost::asio::awaitable<void> install(TypingSender sender);
  // Drops the sending end, if any.
  boost::asio::awaitable<void> clear();
  // Offers the item without waiting for room; false when it was dropped.
  boost::asio::awaitable<bool> offer(TypingItem item);

 private:
  core::AsyncMutex mutex_;
  std::optional<TypingSender> sender_;
};

}  // namespace zelto::chat
