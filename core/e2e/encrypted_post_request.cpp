/*
 * Builds and sends the post of one encrypted message, with the plain fields derived from the type
 * of the payload body. api_e2e_post_message serialises the body through encrypted_post_body and
 * reads the answer as Posted; body_target decides both which message a change names and, through
 * body_is_change, whether the post is marked as control.
 */
#include "core/e2e/encrypted_post_request.hpp"

#include <variant>

#include "core/base/base64.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace json = core::json;

namespace {

std::optional<core::Uuid> reply_of(const chat_e2e::Body& body) {
  std::optional<chat_e2e::Id16> reply;
  if (const auto* text = std::get_if<chat_e2e::TextBody>(&body)) reply = text->reply;
  if (const auto* files = std::get_if<chat_e2e::FilesBody>(&body)) reply = files->reply;
  if (!reply) return std::nullopt;
  return core::Uuid::from_bytes(*reply);
}

}  // namespace

json::Status read_json(json::Reader& r, Posted& out) {
  return json::read_record_or_array(
      r, json::required("seq", out.seq), json::required("created_at", out.created_at),
      json::optional("message_seq", out.message_seq), json::optional("message_id", out.message_id));
}

bool body_is_change(const chat_e2e::Body& body) { return body_target(body).has_value(); }

std::optional<core::Uuid> body_target(const chat_e2e::Body& body) {
  return std::visit(
      [](const auto& kind) -> std::optional<core::Uuid> {
        // Decided at compile time for each alternative by whether it has a member called target,
        // so a new body type with one counts as a change without an edit here.
        if constexpr (requires { kind.target; }) {
          return core::Uuid::from_bytes(kind.target);
        } else {
          return std::nullopt;
        }
      },
      body);
}

std::string encrypted_post_body(crypto::BytesView ciphertext, const core::Uuid& client_msg_id,
                                const chat_e2e::Body& body) {
  json::Writer out;
  out.begin_object();
  out.field("ciphertext", core::base64_encode(ciphertext));
  out.field("client_msg_id", client_msg_id);
  out.field_if("reply_to_id", reply_of(body));
  if (body_is_change(body)) out.field("control", true);
  if (const auto* files = std::get_if<chat_e2e::FilesBody>(&body); files && !files->files.empty()) {
    out.key("attachment_ids");
    out.begin_array();
    // Each thumbnail follows its own file: two files, the first with a thumbnail, give [file 1,
    // thumb 1, file 2].
    for (const chat_e2e::FileRef& file : files->files) {
      out.value(core::Uuid::from_bytes(file.upload));
      if (file.thumb) out.value(core::Uuid::from_bytes(file.thumb->upload));
    }
    out.end_array();
  }
  out.end_object();
  return out.take();
}

// The coroutine keeps views and references, so the caller must keep the api, token, ciphertext, id
// and body alive until it completes.
boost::asio::awaitable<core::CoreResult<Posted>> api_e2e_post_message(
    const core::ApiClient& api, std::string_view token, core::Uuid chat_id,
    crypto::BytesView ciphertext, const core::Uuid& client_msg_id, const chat_e2e::Body& body) {
  auto request =
      e2e_request(api, "POST", "v1/conversations/" + uuid_text(chat_id) + "/e2e/messages", token);
  request.json_body(encrypted_post_body(ciphertext, client_msg_id, body));
  co_return co_await e2e_send_json<Posted>(std::move(request));
}

}  // namespace zelto::e2e
