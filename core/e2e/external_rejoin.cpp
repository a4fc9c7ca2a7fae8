/*
 * Computes an external join in memory first and writes to the database only after the GroupInfo,
 * the old leaf and the members have passed their checks. The rejoin row, the group and the
 * journaled commit then go in under one transaction, which the early returns leave uncommitted.
 * Nothing is posted here; the caller gets the journaled row back.
 */
#include "core/e2e/external_rejoin.hpp"

#include <optional>
#include <string>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_checker.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/external_join.hpp"
#include "chat-e2e/mls/group/group_info_export.hpp"

namespace zelto::e2e {

namespace {

using chat_e2e::E2eError;

E2eError mls_error(const mls::Error& error) { return E2eError::mls_failure(error.text); }

ClientStep<crypto::Bytes> serialised(mls::MLSMessage message) {
  auto bytes = mls::encode_mls_message(message);
  if (!bytes.ok()) return core::fail(mls_error(bytes.error()));
  return std::move(bytes).value();
}

// This device's leaf in the GroupInfo's tree, left there when its state was lost.
ClientStep<std::optional<std::uint32_t>> old_leaf_of(const mls::GroupInfo& info,
                                                     const mls::Credential& own) {
  auto suite = mls::cipher_suite(info.group_context.cipher_suite);
  if (!suite.ok()) return core::fail(mls_error(suite.error()));
  // The tree is verified before its leaves are compared, so a tree that fails is an error, while
  // an empty result means that this device has no earlier leaf. Blank leaves come back null and
  // are skipped.
  auto tree = mls::verified_group_info_tree(info, *suite.value(), std::nullopt);
  if (!tree.ok()) return core::fail(mls_error(tree.error()));
  for (std::uint32_t leaf = 0; leaf < tree.value().leaf_count(); ++leaf) {
    const mls::LeafNode* node = tree.value().leaf(leaf);
    if (node && node->credential == own) return std::optional<std::uint32_t>(leaf);
  }
  return std::optional<std::uint32_t>();
}

chat_e2e::E2eStatus run_insert_rejoin(chat_e2e::E2eClient& client, crypto::BytesView group_id) {
  // OR REPLACE lets a new attempt overwrite a row that collides with it on a unique key instead of
  // failing.
  ZELTO_TRY(auto insert, client.conn.prepare("INSERT OR REPLACE INTO e2e_rejoin(group_id, "
                                             "created_at) VALUES (?1, ?2)"));
  ZELTO_TRY_VOID(insert.bind_blob(1, group_id).bind(2, client.now_ms()).step());
  return {};
}

}  // namespace

ClientStep<chat_e2e::OutboxCommit> e2e_join_by_external_commit(chat_e2e::E2eClient& client,
                                                               crypto::BytesView group_info) {
  auto transaction = base::sqlite::Transaction::begin(client.conn);
  if (!transaction.ok()) return client_failure(transaction);
  auto signer = chat_e2e::client_load_signer(client);
  if (!signer.ok()) return client_failure(signer);

  auto message = mls::decode_mls_message(group_info);
  if (!message.ok()) return core::fail(E2eError::malformed("group info", message.error().text));
  // `info` points into `message`, and `group_id` below refers into `info`, so `message` has to
  // outlive both.
  const auto* info = std::get_if<mls::GroupInfo>(&message.value().body);
  if (!info) return core::fail(E2eError::malformed("group info", "not a GroupInfo"));
  if (info->group_context.cipher_suite != chat_e2e::client_suite(client)) {
    return core::fail(E2eError::policy_refusal("the group uses another cipher suite"));
  }
  const crypto::Bytes& group_id = info->group_context.group_id;
  auto held = chat_e2e::mls_load_group(client.conn, group_id);
  if (!held.ok()) return client_failure(held);
  // Checked before joining, since storing the joined group further down would otherwise meet the
  // state this device already holds.
  if (held.value()) {
    return core::fail(E2eError::policy_refusal("this device is already in the group"));
  }

  const std::string own = chat_e2e::identity_to_string(signer.value().identity);
  const mls::Credential credential{crypto::Bytes(own.begin(), own.end())};
  auto old_leaf = old_leaf_of(*info, credential);
  if (!old_leaf) return core::fail(std::move(old_leaf).error());
  // With an old leaf the commit also removes it, so the device does not appear twice; without one
  // it just adds the new leaf.
  auto join = mls::Group::join_external(*info, credential, signer.value().key_pair, *old_leaf,
                                        client.provider.random());
  if (!join.ok()) return core::fail(mls_error(join.error()));
  const mls::Group& group = join.value().group;

  chat_e2e::LeafChecker checker = chat_e2e::leaf_checker_new(
      signer.value().identity, signer.value().key_pair.public_key, client.conn);
  // The person's own devices the service no longer lists (a lost state, encryption started
  // over) are taken out after the join rather than keeping this device out of the group.
  checker.accept_own_devices = true;
  // The members are those of the group after the join, so the removed old leaf is not checked and
  // this device's new one is.
  for (std::uint32_t leaf : group.members()) {
    const mls::LeafNode* node = group.tree().leaf(leaf);
    auto checked =
        chat_e2e::trust_check_leaf(checker, node->credential.identity, node->signature_key, true);
    if (!checked.ok()) return client_failure(checked);
  }
  // Asked after the loop, so the error can cover the people found across all leaves and not just
  // the first.
  if (auto needs = chat_e2e::trust_need_keys_check(std::move(checker)); !needs.ok()) {
    return client_failure(needs);
  }

  auto commit = serialised(join.value().commit);
  if (!commit) return core::fail(std::move(commit).error());
  auto new_info = group.group_info();
  if (!new_info.ok()) return core::fail(mls_error(new_info.error()));
  auto info_bytes = serialised(mls::MLSMessage{std::move(new_info).value()});
  if (!info_bytes) return core::fail(std::move(info_bytes).error());

  // The row carries the epoch the commit was made in, not the one it leads to: from a GroupInfo at
  // epoch 7 the stored group is at 8 and the row says 7. The GroupInfo sent along is exported from
  // the joined group and so describes epoch 8.
  chat_e2e::OutboxCommit row{group_id, info->group_context.epoch, std::move(commit).value(),
                             std::nullopt, std::move(info_bytes).value()};
  // The marker is written in the same transaction as the group, so a group joined this way is
  // never stored without it.
  if (auto marked = run_insert_rejoin(client, group_id); !marked.ok()) {
    return client_failure(marked);
  }
  if (auto stored = chat_e2e::mls_store_group(client.conn, group); !stored.ok()) {
    return client_failure(stored);
  }
  auto journaled = chat_e2e::client_journal_commit(client, row.group_id, row.epoch, row.commit_msg,
                                                   std::nullopt, *row.group_info);
  if (!journaled.ok()) return client_failure(journaled);
  if (auto committed = transaction.value().commit(); !committed.ok()) {
    return client_failure(committed);
  }
  return row;
}

}  // namespace zelto::e2e
