/*
 * Deletes several messages and collects one outcome for each. The chat's encryption decides the
 * route: in an encrypted chat each message is either deleted by an encrypted change or set aside
 * for the server, in any other chat the whole list is for the server. The server's share then goes
 * out in batches, and what it confirms is applied here before the next batch is sent.
 */
#include "core/chat/deletion/messages_delete_many.hpp"

#include <utility>

#include "core/chat/apply/apply_message_changes.hpp"
#include "core/chat/deletion/message_ids_body.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// One field table serves both directions, so reading and writing cannot drift apart in names or
// order.
template <class R>  // DeleteOutcome, or const DeleteOutcome for writing
auto delete_outcome_fields(R& o) {
  return core::json::fields(core::json::required("id", o.id),
                            core::json::required("deleted", o.deleted),
                            core::json::omit_when_empty("code", o.code));
}

struct DeleteOutcomes {
  std::vector<DeleteOutcome> items;
};

core::json::Status read_json(core::json::Reader& reader, DeleteOutcomes& outcomes) {
  return core::json::read_struct(reader, "Items", core::json::required("items", outcomes.items));
}

// Appends to `outcomes`, which may already hold the encrypted deletes. The reference parameters
// must outlive the coroutine, which holds because the caller awaits it with its own locals.
// Without ids there is no batch, and the result is success.
asio::awaitable<core::CoreResult<void>> delete_in_batches(CoreClient& client,
                                                          const Uuid& conversation_id,
                                                          const std::vector<Uuid>& ids,
                                                          std::vector<DeleteOutcome>& outcomes) {
  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/messages/delete";
  for (const std::vector<Uuid>& batch : message_id_batches(ids)) {
    auto calling = core::chat_authorized_call<DeleteOutcomes>(client.session(), "POST", path,
                                                              message_ids_body(batch));
    auto answer = co_await std::move(calling);
    if (!answer) co_return core::fail(std::move(answer).error());
    // Only confirmed ids are applied here: if the server answers for 100 messages and refuses 3,
    // 97 are applied and all 100 outcomes are passed on.
    std::vector<Uuid> deleted;
    for (const DeleteOutcome& outcome : answer->items) {
      if (outcome.deleted) deleted.push_back(outcome.id);
    }
    auto applying = chat_apply_deleted_messages(client, std::move(deleted));
    co_await std::move(applying);
    for (DeleteOutcome& outcome : answer->items) outcomes.push_back(std::move(outcome));
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

core::json::Status read_json(core::json::Reader& reader, DeleteOutcome& outcome) {
  return core::json::read_struct(reader, "DeleteOutcome", delete_outcome_fields(outcome));
}

void write_json(core::json::Writer& writer, const DeleteOutcome& outcome) {
  core::json::write_fields(writer, delete_outcome_fields(outcome));
}

asio::awaitable<core::CoreResult<std::vector<DeleteOutcome>>> chat_delete_many_send(
    CoreClient& client, Uuid conversation_id, std::vector<Uuid> ids) {
  // Asked before anything is sent, because a wrong guess would choose the wrong route for every
  // message.
  auto knowing = chat_known_encrypted(client, conversation_id);
  auto encrypted = co_await std::move(knowing);
  if (!encrypted) co_return core::fail(std::move(encrypted).error());

  std::vector<DeleteOutcome> outcomes;
  std::vector<Uuid> for_server;
  if (*encrypted) {
    for (const Uuid& id : ids) {
      auto asking = e2e_chat_message_sender(client, id);
      const bool someone_elses = co_await std::move(asking);
      // Someone else's message is not deleted by an encrypted change; it joins the server's list
      // and gets its outcome from there.
      if (someone_elses) {
        for_server.push_back(id);
        continue;
      }
      auto sending = e2e_send_change(client, conversation_id, id, E2eDelete{});
      auto sent = co_await std::move(sending);
      if (sent) {
        outcomes.push_back({id, true, std::nullopt});
      } else {
        // The failure becomes this message's code and the loop goes on, so one failed change does
        // not hold back the others.
        outcomes.push_back({id, false, std::string(core::err_code(sent.error()))});
      }
    }
  } else {
    for_server = std::move(ids);
  }
  auto batches = delete_in_batches(client, conversation_id, for_server, outcomes);
  auto done = co_await std::move(batches);
  // The outcomes gathered so far are dropped with the failure, but deletes that already went
  // through are not undone.
  if (!done) co_return core::fail(std::move(done).error());
  co_return outcomes;
}

}  // namespace zelto::chat
