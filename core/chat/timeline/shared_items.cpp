/*
 * Asks the server for one page of shared items, completes their local content, and then under the
 * core lock records the attachments' chats and filters the messages into the page it returns. The
 * messages pass through two loops in a fixed order, since the second one moves them out. Nothing
 * is emitted: the caller gets the page as the result.
 */
#include "core/chat/timeline/shared_items.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/client/message_editable.hpp"
#include "core/chat/client/message_media.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/shared_kind.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<SharedPage>> chat_shared(CoreClient& client, Uuid conversation_id,
                                                          SharedKind kind,
                                                          std::optional<std::int64_t> before_seq) {
  core::QueryPairs query{{"type", std::string(core::shared_kind_name(kind))},
                         {"limit", std::to_string(shared_page_limit)}};
  // Without `before_seq` the request carries just the kind and the limit.
  if (before_seq) query.emplace_back("before_seq", std::to_string(*before_seq));
  const std::string path =
      "v1/conversations/" + conversation_id.to_string() + "/shared?" + core::form_urlencode(query);
  auto answering = core::chat_authorized_call<SharedPage>(client.session(), "GET", path);
  auto answer = co_await std::move(answering);
  if (!answer) co_return core::fail(std::move(answer).error());

  SharedPage received = std::move(answer).value();
  // Filled from the local history before the lock: the fill reads the store.
  for (core::Message& message : received.items) {
    message = chat_complete_local_content(client, std::move(message));
  }
  SharedPage kept;
  // Taken from the server and not from the filtered count: of 60 received items with 5 deleted and
  // 3 stickers, 52 remain, yet older ones may still exist. Callers must go by this flag, not by
  // the page's length.
  kept.has_more = received.has_more;
  client.chat().with([&](ChatState& state) {
    // Every received attachment, also of the messages left out below: a later download may
    // need its chat.
    for (const core::Message& message : received.items) {
      // Must finish before the loop below, which moves messages, attachments included, out of
      // `received`.
      for (const core::Attachment& attachment : message.attachments) {
        state.history.attachment_chats.insert_or_assign(attachment.id, message.conversation_id);
      }
    }
    for (core::Message& message : received.items) {
      if (message.deleted_at) continue;
      // Done under the lock because the deadline depends on the state's own user id and edit
      // window.
      core::Message filled =
          message_fill_editable_until(std::move(message), state.me_id, state.edit_window_seconds);
      if (chat_message_is_sticker(filled)) continue;
      kept.items.push_back(std::move(filled));
    }
  });
  co_return kept;
}

}  // namespace zelto::chat
