#pragma once
// What the chat code hands on to the safety feature (`SafetyLists` in core/chat/safety/), which
// sits in a chat library above the code that calls it: loading the contact and block lists.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

class PeopleListsPort {
 public:
  virtual ~PeopleListsPort() = default;

  // Each stores its list and emits its own event (`contacts`, `blocks`).
  virtual boost::asio::awaitable<core::CoreResult<void>> refresh_contacts(CoreClient& client) = 0;
  virtual boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient& client) = 0;
};

}  // namespace zelto::chat
