/*
 * Creates MLS groups, binds them to chats in e2e_chat and keeps their rosters, all through
 * client.conn. Creation and binding are separate steps: a new group is stored first, and
 * client_bind_group_to_chat then decides whether it may take the chat. Later calls find the group
 * id by chat and load the group by that id. Functions that write commit their transaction as the
 * last step, so an early error return leaves before the commit.
 */
#include "chat-e2e/client/chat_groups.hpp"

#include <algorithm>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_lifetime.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"

namespace zelto::chat_e2e {
namespace {

E2eError mls_error(const mls::Error& error) { return E2eError::mls_failure(error.text); }

// In the 63 bytes the prefix fills 0 to 9, the chat id 10 to 45, the colon is at 46 and the random
// part fills 47 to 62. The size is tested first, because reading id[46] depends on it.
bool names_chat(crypto::BytesView group_id, std::string_view chat_id) {
  const std::string_view id(reinterpret_cast<const char*>(group_id.data()), group_id.size());
  return id.size() == group_id_bytes && chat_id.size() == 36 && id[46] == ':' &&
         id.substr(group_id_prefix.size(), 36) == chat_id;
}

// Looks at the prefix alone, so an id that begins like a chat's but has a wrong length still
// counts as prefixed, and binding then refuses it.
bool has_prefix(crypto::BytesView group_id) {
  const std::string_view id(reinterpret_cast<const char*>(group_id.data()), group_id.size());
  return id.starts_with(group_id_prefix);
}

// One step completes a statement that returns no rows, which is how the writes below use it.
E2eStatus run(base::sqlite::Statement& statement) {
  ZELTO_TRY_VOID(statement.step());
  return {};
}

}  // namespace

E2eResult<crypto::Bytes> client_create_group(E2eClient& client, std::string_view chat_id) {
  // Drawn before the chat id is checked, so a refused id also uses up 16 bytes of the provider's
  // random source.
  std::array<std::uint8_t, 16> random;
  client.provider.random().fill(random);
  if (!is_lowercase_uuid(chat_id))
    return fail(E2eError::policy_refusal("a chat id is a lowercase UUID"));
  // The parts add up to 10 + 36 + 1 + 16 = 63 bytes, the size names_chat expects. The random tail
  // lets the same chat get another group under a different id.
  crypto::Bytes group_id(group_id_prefix.begin(), group_id_prefix.end());
  group_id.insert(group_id.end(), chat_id.begin(), chat_id.end());
  group_id.push_back(':');
  group_id.insert(group_id.end(), random.begin(), random.end());
  return client_create_group_in(client, group_id);
}

// Takes the id as it is, without checking its form or whether it names a chat.
E2eResult<crypto::Bytes> client_create_group_in(E2eClient& client, crypto::BytesView group_id) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto signer, client_load_signer(client));
  auto suite = mls::cipher_suite(client_suite(client));
  if (!suite.ok()) return fail(E2eError::unsupported_suite(client_suite(client)));
  // The key package supplies this device's own leaf. It is signed with the same key pair that is
  // then handed to the group, so the two calls must keep using one signer.
  auto own =
      mls::make_key_package(*suite.value(), device_credential(signer.identity), signer.key_pair,
                            leaf_lifetime(client), client.provider.random());
  if (!own.ok()) return fail(mls_error(own.error()));
  auto group = mls::Group::create(*suite.value(), group_id, own.value(), signer.key_pair,
                                  client.provider.random());
  if (!group.ok()) return fail(mls_error(group.error()));
  ZELTO_TRY_VOID(mls_store_group(client.conn, group.value()));
  ZELTO_TRY_VOID(transaction.commit());
  return crypto::Bytes(group_id.begin(), group_id.end());
}

E2eStatus client_bind_group_to_chat(E2eClient& client, crypto::BytesView group_id,
                                    std::string_view chat_id) {
  // Only an id with the prefix can contradict the chat. Any other id passes here and is judged by
  // the table alone.
  if (has_prefix(group_id) && !names_chat(group_id, chat_id)) return fail(E2eError::wrong_chat());
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));

  ZELTO_TRY(auto bound, client.conn.prepare("SELECT chat FROM e2e_chat WHERE group_id = ?1"));
  ZELTO_TRY(auto row, bound.bind_blob(1, group_id).step());
  // A group never moves from one chat to another. Binding it again to the same chat passes, so the
  // call can be repeated.
  if (row && bound.column_text(0) != chat_id) return fail(E2eError::wrong_chat());

  ZELTO_TRY(auto others, client.conn.prepare(
                             "SELECT group_id FROM e2e_chat WHERE chat = ?1 AND group_id <> ?2"));
  others.bind_text(1, chat_id).bind_blob(2, group_id);
  // The ids are read to the end before any is examined, so the cursor is finished when the loop
  // below starts further queries on the same connection.
  std::vector<crypto::Bytes> earlier;
  for (;;) {
    ZELTO_TRY(auto next, others.step());
    if (!next) break;
    earlier.push_back(others.column_blob(0));
  }
  // An earlier group gives way only when it is gone from storage, or is still at epoch 0 with a
  // commit in the outbox. Epoch 1 is refused, and so is epoch 0 without a journaled commit. A
  // single refusal returns before anything is deleted.
  for (const crypto::Bytes& other : earlier) {
    ZELTO_TRY(auto group, mls_load_group(client.conn, other));
    if (!group) continue;  // gone from the storage: nothing to keep
    if (group->epoch() > 0) return fail(E2eError::wrong_chat());
    ZELTO_TRY(
        auto journaled,
        client.conn.prepare("SELECT EXISTS(SELECT 1 FROM e2e_outbox_commit WHERE group_id = ?1)"));
    // SELECT EXISTS gives exactly one row, so column 0 can be read without testing for a row.
    ZELTO_TRY_VOID(journaled.bind_blob(1, other).step());
    if (journaled.column_int(0) == 0) return fail(E2eError::wrong_chat());
  }

  // Removes only the bindings of the earlier groups; their roster and outbox rows are not touched
  // here. Afterwards the chat has one group, which client_group_of_chat relies on when it reads a
  // single row.
  ZELTO_TRY(auto unbind,
            client.conn.prepare("DELETE FROM e2e_chat WHERE chat = ?1 AND group_id <> ?2"));
  ZELTO_TRY_VOID(run(unbind.bind_text(1, chat_id).bind_blob(2, group_id)));
  // A conflicting row can only hold this same chat by now, since another chat was refused above.
  ZELTO_TRY(auto bind,
            client.conn.prepare("INSERT INTO e2e_chat(group_id, chat) VALUES (?1, ?2) "
                                "ON CONFLICT(group_id) DO UPDATE SET chat = excluded.chat"));
  ZELTO_TRY_VOID(run(bind.bind_blob(1, group_id).bind_text(2, chat_id)));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

E2eResult<std::optional<crypto::Bytes>> client_group_of_chat(E2eClient& client,
                                                             std::string_view chat_id) {
  ZELTO_TRY(auto query, client.conn.prepare("SELECT group_id FROM e2e_chat WHERE chat = ?1"));
  ZELTO_TRY(auto row, query.bind_text(1, chat_id).step());
  if (!row) return std::optional<crypto::Bytes>();
  return std::optional<crypto::Bytes>(query.column_blob(0));
}

// Replaces the whole roster: members missing from the list are dropped, and an empty list leaves
// none. Clearing and refilling share a transaction, so no half-filled roster is committed.
E2eStatus client_set_roster(E2eClient& client, crypto::BytesView group_id,
                            const std::vector<std::string>& user_ids) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto clear, client.conn.prepare("DELETE FROM e2e_roster WHERE group_id = ?1"));
  ZELTO_TRY_VOID(run(clear.bind_blob(1, group_id)));
  for (const std::string& user_id : user_ids) {
    // OR IGNORE passes over a row that breaks a uniqueness constraint instead of failing the whole
    // roster.
    ZELTO_TRY(
        auto insert,
        client.conn.prepare("INSERT OR IGNORE INTO e2e_roster(group_id, user_id) VALUES (?1, ?2)"));
    ZELTO_TRY_VOID(run(insert.bind_blob(1, group_id).bind_text(2, user_id)));
  }
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

// Turns a missing group into an error, so callers that need the group have no empty case to
// handle.
E2eResult<mls::Group> client_load_group(E2eClient& client, crypto::BytesView group_id) {
  ZELTO_TRY(auto group, mls_load_group(client.conn, group_id));
  if (!group) return fail(E2eError::no_such_group());
  return std::move(*group);
}

E2eResult<std::vector<crypto::Bytes>> client_group_member_identities(E2eClient& client,
                                                                     crypto::BytesView group_id) {
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  std::vector<crypto::Bytes> identities;
  for (std::uint32_t leaf : group.members()) {
    identities.push_back(group.tree().leaf(leaf)->credential.identity);
  }
  return identities;
}

E2eResult<crypto::Bytes> client_group_info(E2eClient& client, crypto::BytesView group_id) {
  // Loaded only for the check: the signer is discarded, but a device whose signer cannot be loaded
  // is refused before any group is read.
  ZELTO_TRY_VOID(client_load_signer(client));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  auto info = group.group_info();
  if (!info.ok()) return fail(mls_error(info.error()));
  auto encoded = mls::encode_mls_message(mls::MLSMessage{std::move(info).value()});
  if (!encoded.ok()) return fail(mls_error(encoded.error()));
  return std::move(encoded).value();
}

}  // namespace zelto::chat_e2e
