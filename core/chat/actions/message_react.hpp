#pragma once
// A reaction set or taken back on one message. A plain chat's message shows the change at once
// and is put back when the server refuses (unless a newer copy arrived meanwhile); an encrypted
// chat's message reacts through the end-to-end road and never through the reaction path.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

class CoreClient;

inline constexpr std::size_t reaction_max_bytes = 32;

// A copy of the first message with this id in the loaded timelines, or none. Only timelines are
// searched (not rows, pinned lists or threads).
std::optional<core::Message> message_find_local(CoreClient& client, const core::Uuid& message_id);

// The reaction text as one path segment: trimmed of white space, 1..32 bytes, tab, line feed
// and carriage return dropped, percent-encoded. None (the caller answers "reaction.invalid") for
// a text out of bounds and for "." and "..", which would name no reaction in a path.
std::optional<std::string> reaction_path_segment(std::string_view emoji);

// PUT (on) or DELETE (off) v1/messages/{id}/reactions/{emoji}; answers nothing. A failed lookup
// of the message's chat is answered as it is, with nothing shown or sent.
boost::asio::awaitable<core::CoreResult<void>> chat_react(CoreClient& client, core::Uuid message_id,
                                                          std::string emoji, bool on);

}  // namespace zelto::chat
