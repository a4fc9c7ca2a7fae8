#pragma once
// One page of a chat's shared items of one kind for its info panel, going back in time. Only
// which chat each listed attachment belongs to is kept.

#include <cstdint>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/command_values.hpp"
#include "core/chat/timeline/shared_page.hpp"

namespace zelto::chat {

class CoreClient;

inline constexpr std::uint32_t shared_page_limit = 60;

// GET v1/conversations/{id}/shared with `type`, `limit` and, when given, `before_seq`, through
// the authorised call. Every received attachment is recorded with its chat; the answer leaves
// out deleted messages and stickers, so it may be short (even empty) while `has_more` holds.
boost::asio::awaitable<core::CoreResult<SharedPage>> chat_shared(
    CoreClient& client, core::Uuid conversation_id, SharedKind kind,
    std::optional<std::int64_t> before_seq);

}  // namespace zelto::chat
