/*
 * Hands out one async lock per id and counts its holders and waiters, so an entry leaves the map
 * together with its last user. lock() counts the caller in before it waits, and a Lease, or a wait
 * that throws, counts it out through leave().
 */
#include "core/chat/client/chat_lock_table.hpp"

#include <boost/asio/this_coro.hpp>
#include <utility>

namespace zelto::chat {

namespace asio = boost::asio;

ChatLockTable::Lease::Lease(ChatLockTable& table, Uuid id, std::shared_ptr<Entry> entry,
                            core::AsyncMutex::Guard guard)
    : table_(&table), id_(id), entry_(std::move(entry)), guard_(std::move(guard)) {}

ChatLockTable::Lease::~Lease() {
  if (!entry_) return;  // moved from
  guard_.reset();       // hands the lock to the next waiter first
  table_->leave(id_);
}

void ChatLockTable::leave(const Uuid& id) {
  std::lock_guard lock(mutex_);
  const auto entry = entries_.find(id);
  if (entry != entries_.end() && --entry->second->users == 0) entries_.erase(entry);
}

std::size_t ChatLockTable::users(const Uuid& id) {
  std::lock_guard lock(mutex_);
  const auto entry = entries_.find(id);
  return entry == entries_.end() ? 0 : entry->second->users;
}

asio::awaitable<ChatLockTable::Lease> ChatLockTable::lock(Uuid id) {
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    auto& slot = entries_[id];
    if (!slot) slot = std::make_shared<Entry>(executor);
    // Counted before the wait: a holder leaving meanwhile takes users from 2 to 1, so the entry
    // stays in the map.
    ++slot->users;
    entry = slot;
  }
  // The table's mutex is free again by now, so waiting for one chat does not block the others.
  std::optional<core::AsyncMutex::Guard> guard;
  try {
    guard.emplace(co_await entry->mutex.lock());
  } catch (...) {
    leave(id);
    throw;
  }
  co_return Lease(*this, id, std::move(entry), std::move(*guard));
}

}  // namespace zelto::chat
