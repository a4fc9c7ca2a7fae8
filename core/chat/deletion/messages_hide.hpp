#pragma once
// Deleting messages for the signed-in person alone: the server hides them on all of their
// devices, 100 at a time, and each batch it took is applied here at once.

#include <boost/asio/awaitable.hpp>
#include <vector>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

// The server's answer to a hide request; only its shape is checked.
struct HiddenAnswer {
  std::vector<Uuid> hidden_ids;
};
core::json::Status read_json(core::json::Reader& reader, HiddenAnswer& answer);

// POST v1/conversations/{id}/messages/hide per batch, each followed by `chat_apply_hidden` with
// the ids sent. The first failure is answered and the batches after it are not sent; those
// before it stay hidden. An empty list sends nothing.
boost::asio::awaitable<core::CoreResult<void>> chat_hide_messages(CoreClient& client,
                                                                  Uuid conversation_id,
                                                                  std::vector<Uuid> ids);

}  // namespace zelto::chat
