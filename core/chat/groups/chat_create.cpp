/*
 * Creates direct chats and groups through one shared helper that posts the new conversation,
 * stores the record the server answers with and yields the chat's id. A group takes one step more,
 * the offer to the encryption engine, which comes after storing so that it concerns a chat the
 * client already has.
 */
#include "core/chat/groups/chat_create.hpp"

#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/list/conversation_store.hpp"
#include "core/records/new_conversation.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// `conversation` is held by reference, so the caller must keep it alive until this is awaited to
// the end; both callers hold it in their own frame. When the request fails nothing is stored, and
// an error from storing is passed on as the result.
asio::awaitable<core::CoreResult<Uuid>> create(CoreClient& client,
                                               const core::NewConversation& conversation) {
  auto calling = core::chat_authorized_call<core::Conversation>(
      client.session(), "POST", "v1/conversations", core::api_new_conversation_body(conversation));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  auto storing = chat_store_conversation(client, std::move(answer).value());
  co_return co_await std::move(storing);
}

}  // namespace

asio::awaitable<core::CoreResult<Uuid>> chat_start_dm(CoreClient& client, Uuid user_id) {
  core::NewConversation dm;
  dm.kind = core::ConversationKind::dm;
  dm.user_id = user_id;
  auto creating = create(client, dm);
  co_return co_await std::move(creating);
}

asio::awaitable<core::CoreResult<Uuid>> chat_create_group(CoreClient& client, std::string title,
                                                          std::vector<Uuid> member_ids) {
  core::NewConversation group;
  group.kind = core::ConversationKind::group;
  // Trimming happens only here, so the record sent to the server already has the final title.
  group.title = std::string(core::trim_white_space(title));
  group.member_ids = std::move(member_ids);
  auto creating = create(client, group);
  auto created = co_await std::move(creating);
  // Without a created chat there is no id to encrypt for, so the error goes back before the engine
  // is asked.
  if (!created) co_return created;

  auto encrypting = client.ports().e2e->encrypt_new_group(client, *created);
  const core::CoreResult<void> encrypted = co_await std::move(encrypting);
  if (!encrypted) {
    core::log::info("chat", "a new group was not encrypted",
                    {{"code", core::err_code(encrypted.error())}});
  }
  co_return created;
}

}  // namespace zelto::chat
