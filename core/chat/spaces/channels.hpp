#pragma once
// The channels of a space: listed page by page for the channel browser, made, and joined. A made
// or joined channel is kept and announced like any chat a change answered with.

#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/spaces/new_channel.hpp"
#include "core/records/pages.hpp"
#include "core/records/space.hpp"

namespace zelto::chat {

class CoreClient;

// Arguments are taken by value: the work runs after the caller has returned.

boost::asio::awaitable<core::CoreResult<core::Page<core::ChannelCard>>> spaces_channels_page(
    CoreClient& client, core::Uuid space_id, std::string search, std::optional<std::string> cursor);
// POST v1/spaces/{id}/channels; the chat the server answered is stored (chat_store_conversation)
// and its id answered.
boost::asio::awaitable<core::CoreResult<core::Uuid>> spaces_create_channel(CoreClient& client,
                                                                           core::Uuid space_id,
                                                                           NewChannel channel);
// POST v1/conversations/{id}/join, stored the same way.
boost::asio::awaitable<core::CoreResult<core::Uuid>> spaces_join_channel(
    CoreClient& client, core::Uuid conversation_id);

}  // namespace zelto::chat
