#pragma once
// Changing the contact and block lists on the server, and answering the lists the chat state
// holds. After a change the list is reloaded; the change stands on the server whatever the
// reload meets, so a failed reload is logged and the change answered as made.

#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// PUT or DELETE v1/me/contacts/{user}, then the contact list is reloaded.
boost::asio::awaitable<core::CoreResult<void>> people_add_contact(CoreClient& client, Uuid user_id);
boost::asio::awaitable<core::CoreResult<void>> people_remove_contact(CoreClient& client,
                                                                     Uuid user_id);
// PUT v1/me/blocks/{user}; the person's message requests are forgotten before the block list is
// reloaded.
boost::asio::awaitable<core::CoreResult<void>> people_block(CoreClient& client, Uuid user_id);
// DELETE v1/me/blocks/{user}, then the block list is reloaded.
boost::asio::awaitable<core::CoreResult<void>> people_unblock(CoreClient& client, Uuid user_id);

// Forgets every chat of the list whose message request this person made; never the signed-in
// person's own requests.
boost::asio::awaitable<void> safety_forget_requests_from(CoreClient& client, Uuid user_id);

// The held list as the page's JSON array, or none before a first load. Sends nothing.
std::optional<std::string> people_contacts_json(CoreClient& client);
std::optional<std::string> people_blocks_json(CoreClient& client);

}  // namespace zelto::chat
