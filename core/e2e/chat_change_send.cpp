/*
 * Translates the chat's own form of a change into the encrypted one, sends it, and then decides
 * what the page has to do. A deletion is applied to the loaded timelines here, while the other
 * changes answer the target to be shown again.
 */
#include "core/e2e/chat_change_send.hpp"

#include <variant>

#include "base/overloaded.hpp"
#include "core/chat/apply/apply_message_changes.hpp"
#include "core/e2e/change_send.hpp"

namespace zelto::e2e {

namespace {

EncryptedChange encrypted_change(chat::E2eChange change) {
  return std::visit(
      base::Overloaded{
          [](chat::E2eEdit edit) -> EncryptedChange { return EncryptedEdit{std::move(edit.body)}; },
          [](chat::E2eDelete) -> EncryptedChange { return EncryptedDelete{}; },
          [](chat::E2eReaction reaction) -> EncryptedChange {
            return EncryptedReaction{std::move(reaction.emoji), reaction.on};
          },
          [](chat::E2eVote vote) -> EncryptedChange {
            return EncryptedVote{std::move(vote.choices)};
          },
      },
      std::move(change));
}

}  // namespace

boost::asio::awaitable<core::CoreResult<std::vector<std::pair<core::Uuid, core::Uuid>>>>
e2e_chat_send_change(chat::CoreClient& client, std::shared_ptr<E2eEngine> engine,
                     core::Uuid chat_id, core::Uuid target, chat::E2eChange change) {
  // Read while `change` is still whole, since the next statement moves it away.
  const bool deletion = std::holds_alternative<chat::E2eDelete>(change);
  auto sending =
      e2e_send_change(std::move(engine), chat_id, target, encrypted_change(std::move(change)));
  auto sent = co_await std::move(sending);
  if (!sent) co_return core::fail(std::move(sent).error());

  std::vector<std::pair<core::Uuid, core::Uuid>> to_show;
  if (deletion) {
    auto applying = chat::chat_apply_deleted_messages(client, std::vector<core::Uuid>{target});
    co_await std::move(applying);
  } else {
    // A vote takes this path as well, so an edit, a reaction and a vote each answer one pair.
    to_show.emplace_back(chat_id, target);
  }
  co_return to_show;
}

}  // namespace zelto::e2e
