#pragma once
// Clearing a chat's history for the signed-in person (and, when asked, for the other person of
// a direct chat): the server records the position, which is then applied here.

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

struct ClearedAnswer {
  std::int64_t cleared_seq = 0;
};
core::json::Status read_json(core::json::Reader& reader, ClearedAnswer& answer);

// POST v1/conversations/{id}/clear {"for_both"}, then `chat_apply_cleared` with the answer's
// position. A failure changes nothing here.
boost::asio::awaitable<core::CoreResult<void>> chat_clear(CoreClient& client, Uuid conversation_id,
                                                          bool for_both);

}  // namespace zelto::chat
