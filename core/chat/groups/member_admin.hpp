#pragma once
// Who may do what in a group or channel: admins, the owner, restrictions and the chat's rules.
// Each change is one request whose answer, the whole chat, replaces the chat's details. The
// server alone judges who may change what and which values hold.

#include <cstdint>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/moderation.hpp"

namespace zelto::chat {

// PUT v1/conversations/{id}/members/{user}/admin {"admin"}
boost::asio::awaitable<core::CoreResult<void>> chat_set_member_admin(CoreClient& client,
                                                                     Uuid conversation_id,
                                                                     Uuid user_id, bool admin);

// POST v1/conversations/{id}/owner {"user_id"}
boost::asio::awaitable<core::CoreResult<void>> chat_transfer_ownership(CoreClient& client,
                                                                       Uuid conversation_id,
                                                                       Uuid user_id);

// PUT v1/conversations/{id}/members/{user}/restriction {"seconds"}, or {} for a restriction
// that lasts until it is lifted.
boost::asio::awaitable<core::CoreResult<void>> chat_restrict_member(
    CoreClient& client, Uuid conversation_id, Uuid user_id, std::optional<std::uint32_t> seconds);

// DELETE v1/conversations/{id}/members/{user}/restriction, without a body.
boost::asio::awaitable<core::CoreResult<void>> chat_unrestrict_member(CoreClient& client,
                                                                      Uuid conversation_id,
                                                                      Uuid user_id);

// PUT v1/conversations/{id}/moderation with the update's present fields only.
boost::asio::awaitable<core::CoreResult<void>> chat_update_moderation(
    CoreClient& client, Uuid conversation_id, core::ModerationUpdate update);

}  // namespace zelto::chat
