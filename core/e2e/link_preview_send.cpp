/*
 * Builds the encrypted preview body from a draft and sends it as a message of its own. The task
 * runs in a fixed order: open the engine, draw an id, build the body, send it with an authorised
 * token, then have the text shown again. A failed opening or sending ends the task there, so the
 * final step follows only a completed send.
 */
#include "core/e2e/link_preview_send.hpp"

#include <utility>
#include <vector>

#include "core/base/base64.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/e2e/chat_show_messages.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/payload_send.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The size test comes first, so the three indexed reads stay in range. Only the leading marker is
// compared and the picture is not decoded: the three bytes FF D8 FF alone pass, while 26625 bytes
// fail whatever they hold.
bool is_small_jpeg(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes.size() <= link_preview_image_max_bytes && bytes[0] == 0xFF &&
         bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

chat_e2e::LinkPreviewBody e2e_link_preview_body(const core::Uuid& target,
                                                const chat::LinkPreviewDraft& draft) {
  chat_e2e::LinkPreviewBody body;
  body.target = target.bytes();
  body.url = draft.url;
  body.title = draft.title;
  body.description = draft.description;
  body.site = draft.site_name;
  if (draft.image) {
    std::optional<std::vector<std::uint8_t>> picture = core::base64_decode(*draft.image);
    if (picture && is_small_jpeg(*picture)) {
      // The sizes are set only together with the picture, so a body whose picture was dropped
      // keeps its default width and height.
      body.image = std::move(*picture);
      body.width = draft.image_width;
      body.height = draft.image_height;
    }
  }
  return body;
}

boost::asio::awaitable<void> e2e_link_preview_task(std::shared_ptr<chat::CoreClient> client,
                                                   std::shared_ptr<E2eEngine> engine,
                                                   core::Uuid chat_id, core::Uuid target,
                                                   chat::LinkPreviewDraft draft) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return;

  core::AccountSession& session = client->session();
  core::Uuid::Bytes seed{};
  session.random().fill(seed);
  const core::Uuid preview_id = core::Uuid::v4_from_random(seed);
  chat_e2e::Body body = e2e_link_preview_body(target, draft);
  // `engine` and `body` are captured by reference. Both live in this coroutine's frame, which
  // stays in place until the send below has been awaited.
  auto start = [&engine, &body, chat_id, preview_id](const base::SecretString& token) {
    return e2e_send_payload(*engine, std::move(body), chat_id, preview_id, token.view());
  };
  auto sending = e2e_authorised(session, std::move(start));
  core::CoreResult<core::Uuid> sent = co_await std::move(sending);
  if (!sent) {
    core::log::info(
        log_target, "link preview not sent",
        {{"code", core::err_code(sent.error())}, {"conversation_id", chat_id.to_string()}});
    co_return;
  }
  // Names the text and not `preview_id`, because the card is drawn on the text's own row.
  e2e_chat_show_messages(*client, {{chat_id, target}});
}

}  // namespace zelto::e2e
