#pragma once
// Loading the contact and block lists from the server into the chat state. Overlapping refreshes
// of one list are ordered by when they started: only the last one started may store its list,
// so an earlier answer that arrives late never overwrites a newer one.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/people_lists_port.hpp"

namespace zelto::chat {

// GET v1/me/contacts; a stored list is sent to the page as `contacts`. Succeeds also when a later
// refresh has overtaken it and its list is dropped.
boost::asio::awaitable<core::CoreResult<void>> safety_refresh_contacts(CoreClient& client);
// GET v1/me/blocks, the same way, with the event `blocks`.
boost::asio::awaitable<core::CoreResult<void>> safety_refresh_blocks(CoreClient& client);

// The contact and block lists as the chat code reaches them.
class SafetyLists final : public PeopleListsPort {
 public:
  boost::asio::awaitable<core::CoreResult<void>> refresh_contacts(CoreClient& client) override;
  boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient& client) override;
};

}  // namespace zelto::chat
