#pragma once
// The post of one encrypted message to its chat:
//   POST v1/conversations/{id}/e2e/messages
//        {ciphertext, client_msg_id, reply_to_id?, control?, attachment_ids?}
// answered by `Posted`. What the body carries beside the ciphertext comes from the payload's body:
// the reply of a text or files message, `control` for a change of another message, and the
// upload ids of a files message (each file's, then its thumbnail's).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/payload.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

struct Posted {
  std::int64_t seq = 0;  // of the item the server made of the post
  std::string created_at;
  std::optional<std::int64_t> message_seq;
  std::optional<core::Uuid> message_id;
};

core::json::Status read_json(core::json::Reader& r, Posted& out);

// The body as sent, keys in the order above, absent ones left out.
std::string encrypted_post_body(crypto::BytesView ciphertext, const core::Uuid& client_msg_id,
                                const chat_e2e::Body& body);

// Edits, deletions, reactions, votes and link previews change a message; the others are one.
bool body_is_change(const chat_e2e::Body& body);
// The message a change names; none for a new message.
std::optional<core::Uuid> body_target(const chat_e2e::Body& body);

boost::asio::awaitable<core::CoreResult<Posted>> api_e2e_post_message(
    const core::ApiClient& api, std::string_view token, core::Uuid chat_id,
    crypto::BytesView ciphertext, const core::Uuid& client_msg_id, const chat_e2e::Body& body);

}  // namespace zelto::e2e
