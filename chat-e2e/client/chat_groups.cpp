#include "chat-e2e/client/chat_groups.hpp"

#include <algorithm>

#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_lifetime.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/state_transaction.hpp"
#include "chat-e2e/mls/mls_message.hpp"
#include "chat-e2e/mls/new_key_package.hpp"

namespace zelto::chat_e2e {
namespace {

E2eError mls_error(const mls::Error& error) { return E2eError::mls_failure(error.text); }

bool names_chat(crypto::BytesView group_id, std::string_view chat_id) {
  const std::string_view id(reinterpret_cast<const char*>(group_id.data()), group_id.size());
  return id.size() == group_id_bytes && chat_id.size() == 36 && id[46] == ':' &&
         id.substr(group_id_prefix.size(), 36) == chat_id;
}

bool has_prefix(crypto::BytesView group_id) {
  const std::string_view id(reinterpret_cast<const char*>(group_id.data()), group_id.size());
  return id.starts_with(group_id_prefix);
}

E2eStatus run(StateStatement& statement) {
  auto done = statement.step();
  if (!done.ok()) return done.take_error();
  return {};
}

}  // namespace

E2eResult<crypto::Bytes> client_create_group(E2eClient& client, std::string_view chat_id) {
  std::array<std::uint8_t, 16> random;
  client.provider.random().fill(random);
  if (!is_lowercase_uuid(chat_id)) return E2eError::policy_refusal("a chat id is a lowercase UUID");
  crypto::Bytes group_id(group_id_prefix.begin(), group_id_prefix.end());
  group_id.insert(group_id.end(), chat_id.begin(), chat_id.end());
  group_id.push_back(':');
  group_id.insert(group_id.end(), random.begin(), random.end());
  return client_create_group_in(client, group_id);
}

E2eResult<crypto::Bytes> client_create_group_in(E2eClient& client, crypto::BytesView group_id) {
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();
  auto signer = client_load_signer(client);
  if (!signer.ok()) return signer.take_error();
  auto suite = mls::cipher_suite(client_suite(client));
  if (!suite.ok()) return E2eError::unsupported_suite(client_suite(client));
  auto own = mls::make_key_package(*suite.value(), device_credential(signer.value().identity),
                                   signer.value().key_pair, leaf_lifetime(client),
                                   client.provider.random());
  if (!own.ok()) return mls_error(own.error());
  auto group = mls::Group::create(*suite.value(), group_id, own.value(), signer.value().key_pair,
                                  client.provider.random());
  if (!group.ok()) return mls_error(group.error());
  if (auto stored = mls_store_group(client.conn, group.value()); !stored.ok()) {
    return stored.take_error();
  }
  if (auto committed = transaction.value().commit(); !committed.ok()) {
    return committed.take_error();
  }
  return crypto::Bytes(group_id.begin(), group_id.end());
}

E2eStatus client_bind_group_to_chat(E2eClient& client, crypto::BytesView group_id,
                                    std::string_view chat_id) {
  if (has_prefix(group_id) && !names_chat(group_id, chat_id)) return E2eError::wrong_chat();
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();

  auto bound = client.conn.prepare("SELECT chat FROM e2e_chat WHERE group_id = ?1");
  if (!bound.ok()) return bound.take_error();
  auto row = bound.value().bind_blob(1, group_id).step();
  if (!row.ok()) return row.take_error();
  if (row.value() && bound.value().column_text(0) != chat_id) return E2eError::wrong_chat();

  auto others =
      client.conn.prepare("SELECT group_id FROM e2e_chat WHERE chat = ?1 AND group_id <> ?2");
  if (!others.ok()) return others.take_error();
  others.value().bind_text(1, chat_id).bind_blob(2, group_id);
  std::vector<crypto::Bytes> earlier;
  for (;;) {
    auto next = others.value().step();
    if (!next.ok()) return next.take_error();
    if (!next.value()) break;
    earlier.push_back(others.value().column_blob(0));
  }
  for (const crypto::Bytes& other : earlier) {
    auto group = mls_load_group(client.conn, other);
    if (!group.ok()) return group.take_error();
    if (!group.value()) continue;  // gone from the storage: nothing to keep
    if (group.value()->epoch() > 0) return E2eError::wrong_chat();
    auto journaled =
        client.conn.prepare("SELECT EXISTS(SELECT 1 FROM e2e_outbox_commit WHERE group_id = ?1)");
    if (!journaled.ok()) return journaled.take_error();
    auto exists = journaled.value().bind_blob(1, other).step();
    if (!exists.ok()) return exists.take_error();
    if (journaled.value().column_int(0) == 0) return E2eError::wrong_chat();
  }

  auto unbind = client.conn.prepare("DELETE FROM e2e_chat WHERE chat = ?1 AND group_id <> ?2");
  if (!unbind.ok()) return unbind.take_error();
  if (auto done = run(unbind.value().bind_text(1, chat_id).bind_blob(2, group_id)); !done.ok()) {
    return done;
  }
  auto bind = client.conn.prepare(
      "INSERT INTO e2e_chat(group_id, chat) VALUES (?1, ?2) "
      "ON CONFLICT(group_id) DO UPDATE SET chat = excluded.chat");
  if (!bind.ok()) return bind.take_error();
  if (auto done = run(bind.value().bind_blob(1, group_id).bind_text(2, chat_id)); !done.ok()) {
    return done;
  }
  return transaction.value().commit();
}

E2eResult<std::optional<crypto::Bytes>> client_group_of_chat(E2eClient& client,
                                                             std::string_view chat_id) {
  auto query = client.conn.prepare("SELECT group_id FROM e2e_chat WHERE chat = ?1");
  if (!query.ok()) return query.take_error();
  auto row = query.value().bind_text(1, chat_id).step();
  if (!row.ok()) return row.take_error();
  if (!row.value()) return std::optional<crypto::Bytes>();
  return std::optional<crypto::Bytes>(query.value().column_blob(0));
}

E2eStatus client_set_roster(E2eClient& client, crypto::BytesView group_id,
                            const std::vector<std::string>& user_ids) {
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();
  auto clear = client.conn.prepare("DELETE FROM e2e_roster WHERE group_id = ?1");
  if (!clear.ok()) return clear.take_error();
  if (auto done = run(clear.value().bind_blob(1, group_id)); !done.ok()) return done;
  for (const std::string& user_id : user_ids) {
    auto insert =
        client.conn.prepare("INSERT OR IGNORE INTO e2e_roster(group_id, user_id) VALUES (?1, ?2)");
    if (!insert.ok()) return insert.take_error();
    if (auto done = run(insert.value().bind_blob(1, group_id).bind_text(2, user_id)); !done.ok()) {
      return done;
    }
  }
  return transaction.value().commit();
}

E2eResult<mls::Group> client_load_group(E2eClient& client, crypto::BytesView group_id) {
  auto group = mls_load_group(client.conn, group_id);
  if (!group.ok()) return group.take_error();
  if (!group.value()) return E2eError::no_such_group();
  return std::move(*group.value());
}

E2eResult<std::vector<crypto::Bytes>> client_group_member_identities(E2eClient& client,
                                                                     crypto::BytesView group_id) {
  auto group = client_load_group(client, group_id);
  if (!group.ok()) return group.take_error();
  std::vector<crypto::Bytes> identities;
  for (std::uint32_t leaf : group.value().members()) {
    identities.push_back(group.value().tree().leaf(leaf)->credential.identity);
  }
  return identities;
}

E2eResult<crypto::Bytes> client_group_info(E2eClient& client, crypto::BytesView group_id) {
  auto signer = client_load_signer(client);
  if (!signer.ok()) return signer.take_error();
  auto group = client_load_group(client, group_id);
  if (!group.ok()) return group.take_error();
  auto info = group.value().group_info();
  if (!info.ok()) return mls_error(info.error());
  auto encoded = mls::encode_mls_message(mls::MLSMessage{std::move(info).value()});
  if (!encoded.ok()) return mls_error(encoded.error());
  return std::move(encoded).value();
}

}  // namespace zelto::chat_e2e
