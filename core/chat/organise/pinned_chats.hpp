#pragma once
// Pinning chats at the top of the main list or of one folder: the new pinned list is shown at
// once, sent whole, and the server's state is loaded again when it does not take it.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <vector>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

inline constexpr std::size_t pinned_chats_max = 10;

// More than 10 ids: "settings.too_many_pinned", nothing changed or sent. PUT v1/me/pins
// {"folder_id", "chat_ids"}; taken for a folder: the folders are reloaded (a failed reload is
// logged, not answered); refused for any reason: the folders or the chat list are reloaded and
// the refusal is answered.
boost::asio::awaitable<core::CoreResult<void>> chat_set_pins(CoreClient& client,
                                                             std::optional<Uuid> folder_id,
                                                             std::vector<Uuid> chat_ids);

}  // namespace zelto::chat
