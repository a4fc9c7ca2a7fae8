#pragma once
// What the chat code hands on to the lists it does not load itself yet: the account's sticker,
// contact and block lists, a large chat's members and a chat's scheduled messages. Until they
// are built the client holds `NoLists`.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/records/conversation.hpp"
#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

class CoreClient;

class ListsPort {
 public:
  virtual ~ListsPort() = default;

  // Each stores its list and emits its own event.
  virtual boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient& client) = 0;
  virtual boost::asio::awaitable<core::CoreResult<void>> refresh_contacts(CoreClient& client) = 0;
  virtual boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient& client) = 0;
  // Fills the members of a large chat that came without them; otherwise returns it unchanged.
  virtual boost::asio::awaitable<core::Conversation> load_large_members(
      CoreClient& client, core::Conversation conversation) = 0;
  // Applies one scheduled message to its chat's list (or loads the list); logs its own failure.
  virtual boost::asio::awaitable<void> reload_scheduled(CoreClient& client,
                                                        core::ScheduledMessage message) = 0;
};

// No such lists: each load changes nothing and succeeds, a chat keeps the members it came with.
class NoLists : public ListsPort {
 public:
  boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient& client) override;
  boost::asio::awaitable<core::CoreResult<void>> refresh_contacts(CoreClient& client) override;
  boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient& client) override;
  boost::asio::awaitable<core::Conversation> load_large_members(
      CoreClient& client, core::Conversation conversation) override;
  boost::asio::awaitable<void> reload_scheduled(CoreClient& client,
                                                core::ScheduledMessage message) override;
};

}  // namespace zelto::chat
