#pragma once
// Async locks kept per chat, for work of one chat that must not overlap itself across a server
// request (two settings changes of one chat would each send the other's setting at its old
// value). A chat's lock exists only while someone holds it or waits for it.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "core/chat/client/chat_state.hpp"
#include "core/runtime/async_mutex.hpp"

namespace zelto::chat {

class ChatLockTable {
  struct Entry;

 public:
  // Holds one chat's lock; releases it (and forgets an unused lock) when destroyed.
  class [[nodiscard]] Lease {
   public:
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease();

   private:
    friend class ChatLockTable;
    Lease(ChatLockTable& table, Uuid id, std::shared_ptr<Entry> entry,
          core::AsyncMutex::Guard guard);

    ChatLockTable* table_;
    Uuid id_;
    std::shared_ptr<Entry> entry_;
    std::optional<core::AsyncMutex::Guard> guard_;
  };

  ChatLockTable() = default;
  ChatLockTable(const ChatLockTable&) = delete;
  ChatLockTable& operator=(const ChatLockTable&) = delete;

  // Waits, in the order asked, for the chat's lock. A new lock runs on the awaiting coroutine's
  // executor.
  boost::asio::awaitable<Lease> lock(Uuid id);

  // How many hold the chat's lock or wait for it.
  std::size_t users(const Uuid& id);

 private:
  struct Entry {
    explicit Entry(boost::asio::any_io_executor executor) : mutex(std::move(executor)) {}
    core::AsyncMutex mutex;
    std::size_t users = 0;  // holders and waiters, under the table's mutex
  };

  void leave(const Uuid& id);

  std::mutex mutex_;
  UuidMap<std::shared_ptr<Entry>> entries_;
};

}  // namespace zelto::chat
