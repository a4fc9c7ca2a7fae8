#pragma once
// Deleting several messages of one chat for everyone, with one outcome per message. In an
// encrypted chat the person's own messages go as encrypted delete changes; the rest go to the
// server in batches of 100.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

struct DeleteOutcome {
  Uuid id;
  bool deleted = false;
  std::optional<std::string> code;

  friend bool operator==(const DeleteOutcome&, const DeleteOutcome&) = default;
};

// Object or array form ([id, deleted] or [id, deleted, code]).
core::json::Status read_json(core::json::Reader& reader, DeleteOutcome& outcome);
// {"id", "deleted"[, "code"]}: `code` only when there is one.
void write_json(core::json::Writer& writer, const DeleteOutcome& outcome);

// The outcomes, encrypted deletes first, then the server's batch by batch as it sent them. A
// failing batch fails the whole call; a failing encrypted delete is an outcome. When whether
// the chat is encrypted cannot be told, that failure is answered and nothing is sent.
boost::asio::awaitable<core::CoreResult<std::vector<DeleteOutcome>>> chat_delete_many_send(
    CoreClient& client, Uuid conversation_id, std::vector<Uuid> ids);

}  // namespace zelto::chat
