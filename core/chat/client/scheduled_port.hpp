#pragma once
// What the chat code hands on to the scheduled messages (`ScheduledLists` in
// core/chat/scheduled/), which sit in a chat library above the code that calls them: keeping a
// chat's list in step with one changed scheduled message.

#include <boost/asio/awaitable.hpp>

#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

class CoreClient;

class ScheduledPort {
 public:
  virtual ~ScheduledPort() = default;

  // Applies one scheduled message to its chat's list (or loads the list); logs its own failure.
  virtual boost::asio::awaitable<void> reload_scheduled(CoreClient& client,
                                                        core::ScheduledMessage message) = 0;
};

}  // namespace zelto::chat
