#include "chat-e2e/client/server_items.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "chat-e2e/client/compact_json.hpp"
#include "chat-e2e/client/credential_text.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_checker.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/state_transaction.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/mls/mls_message.hpp"
#include "chat-e2e/mls/welcome_join.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* not_certified = "a device in it is not certified by its account key";

E2eError mls_error(const mls::Error& error) {
  if (error.code == mls::ErrorCode::own_message) {
    return E2eError::mls_failure("own message delivered back to its sender");
  }
  return E2eError::mls_failure(error.text);
}

E2eResult<bool> already_processed(E2eClient& client, const std::string& item_id) {
  auto query = client.conn.prepare("SELECT 1 FROM e2e_processed WHERE item_id = ?1");
  if (!query.ok()) return query.take_error();
  return query.value().bind_text(1, item_id).step();
}

E2eStatus record(E2eClient& client, const std::string& item_id, const char* outcome,
                 const std::optional<std::string>& detail) {
  auto insert = client.conn.prepare(
      "INSERT INTO e2e_processed (item_id, outcome, detail, processed_at) VALUES (?1, ?2, ?3, ?4)");
  if (!insert.ok()) return insert.take_error();
  StateStatement& row = insert.value();
  row.bind_text(1, item_id).bind_text(2, outcome).bind(4, client.now_ms());
  if (detail) row.bind_text(3, *detail);
  auto done = row.step();
  if (!done.ok()) return done.take_error();
  return {};
}

// Records a refusal or failure in a transaction of its own, after the item's was rolled back.
E2eStatus record_alone(E2eClient& client, const std::string& item_id, const char* outcome,
                       const std::string& detail) {
  auto transaction = StateTransaction::begin(client.conn);
  if (!transaction.ok()) return transaction.take_error();
  if (auto recorded = record(client, item_id, outcome, detail); !recorded.ok()) return recorded;
  return transaction.value().commit();
}

E2eResult<std::int64_t> add_inbox_row(E2eClient& client, const std::string& item_id,
                                      crypto::BytesView group_id, std::uint64_t epoch,
                                      const char* kind, const std::string& sender,
                                      crypto::BytesView body) {
  auto insert = client.conn.prepare(
      "INSERT INTO e2e_inbox (item_id, group_id, epoch, kind, sender, body, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!insert.ok()) return insert.take_error();
  auto done = insert.value()
                  .bind_text(1, item_id)
                  .bind_blob(2, group_id)
                  .bind(3, static_cast<std::int64_t>(epoch))
                  .bind_text(4, kind)
                  .bind_text(5, sender)
                  .bind_blob(6, body)
                  .bind(7, client.now_ms())
                  .step();
  if (!done.ok()) return done.take_error();
  return client.conn.last_insert_rowid();
}

std::string leaf_text(const mls::RatchetTree& tree, std::uint32_t leaf) {
  const mls::LeafNode* node = tree.leaf(leaf);
  return node ? credential_text(node->credential) : std::string();
}

bool same_leaf(const mls::LeafNode* a, const mls::LeafNode* b) {
  return a && b ? *a == *b : a == b;
}

crypto::Bytes group_of(const mls::MLSMessage& message) {
  if (const auto* p = std::get_if<mls::PublicMessage>(&message.body)) return p->content.group_id;
  if (const auto* p = std::get_if<mls::PrivateMessage>(&message.body)) return p->group_id;
  return {};
}

mls::ContentType content_type_of(const mls::MLSMessage& message) {
  if (const auto* p = std::get_if<mls::PublicMessage>(&message.body))
    return p->content.content_type();
  return std::get<mls::PrivateMessage>(message.body).content_type;
}

// The roster, or with none the current members, must hold the joiner's person.
E2eStatus check_external_joiner(E2eClient& client, const mls::Group& group,
                                const std::string& joiner_text) {
  auto joiner = identity_parse(crypto::label_bytes(joiner_text));
  if (!joiner.ok()) return joiner.take_error();
  auto roster = client.conn.prepare("SELECT user_id FROM e2e_roster WHERE group_id = ?1");
  if (!roster.ok()) return roster.take_error();
  roster.value().bind_blob(1, group.context().group_id);
  bool any = false, listed = false;
  for (;;) {
    auto row = roster.value().step();
    if (!row.ok()) return row.take_error();
    if (!row.value()) break;
    any = true;
    listed |= roster.value().column_text(0) == joiner.value().user_id();
  }
  if (!any) {
    for (std::uint32_t leaf : group.members()) {
      auto member = identity_parse(crypto::label_bytes(leaf_text(group.tree(), leaf)));
      listed |= member.ok() && member.value().user_id() == joiner.value().user_id();
    }
  }
  if (!listed) return E2eError::policy_refusal("an outsider tried to join by external commit");
  return {};
}

struct CommitLists {
  std::vector<std::string> added, removed;
};

E2eResult<CommitLists> check_commit(E2eClient& client, const DeviceSigner& signer,
                                    const mls::Group& group, const mls::StagedCommit& staged) {
  const mls::RatchetTree& next = staged.next.tree;
  LeafChecker checker = leaf_checker_new(signer.identity, signer.key_pair.public_key, client.conn);
  CommitLists lists;
  for (std::uint32_t leaf : staged.added) {
    const mls::LeafNode* node = next.leaf(leaf);
    if (!node) continue;
    if (auto parsed = identity_parse(node->credential.identity); !parsed.ok()) {
      return parsed.take_error();
    }
    if (auto checked =
            trust_check_leaf(checker, node->credential.identity, node->signature_key, true);
        !checked.ok()) {
      return checked.take_error();
    }
    lists.added.push_back(credential_text(node->credential));
  }
  const mls::LeafNode* before = group.tree().leaf(staged.committer);
  const mls::LeafNode* after = next.leaf(staged.committer);
  if (!staged.external_joiner && after && !same_leaf(before, after)) {
    if (auto parsed = identity_parse(after->credential.identity); !parsed.ok()) {
      return parsed.take_error();
    }
    if (!before || before->credential != after->credential) {
      return E2eError::policy_refusal("a commit changed its sender's identity");
    }
    if (auto checked =
            trust_check_leaf(checker, after->credential.identity, after->signature_key, true);
        !checked.ok()) {
      return checked.take_error();
    }
  }
  if (staged.external_joiner) {
    const std::string joiner = leaf_text(next, staged.committer);
    if (auto allowed = check_external_joiner(client, group, joiner); !allowed.ok()) {
      return allowed.take_error();
    }
    // The joiner's leaf is checked as an added device's would be: its person's account key
    // must have certified that device with that key, and a revoked device stays out.
    const mls::LeafNode* joined = next.leaf(staged.committer);
    if (!joined) return E2eError::policy_refusal("an external commit brings no leaf");
    if (auto checked =
            trust_check_leaf(checker, joined->credential.identity, joined->signature_key, false);
        !checked.ok()) {
      return checked.error();
    }
    if (std::find(lists.added.begin(), lists.added.end(), joiner) == lists.added.end()) {
      lists.added.push_back(joiner);
    }
  }
  if (auto needs = trust_need_keys_check(std::move(checker)); !needs.ok())
    return needs.take_error();
  for (std::uint32_t leaf : staged.removed) lists.removed.push_back(leaf_text(group.tree(), leaf));
  return lists;
}

// One item in its transaction; the transaction commits only on success.
E2eResult<InboxOutcome> apply_item(E2eClient& client, const ServerItem& item,
                                   StateTransaction& transaction) {
  auto signer = client_load_signer(client);
  if (!signer.ok()) return signer.take_error();
  auto message = mls::decode_mls_message(item.data);
  if (!message.ok()) return E2eError::malformed("message", message.error().text);
  const bool framed = std::holds_alternative<mls::PublicMessage>(message.value().body) ||
                      std::holds_alternative<mls::PrivateMessage>(message.value().body);
  if (!framed) return E2eError::malformed("message", "not a group message");
  auto loaded = mls_load_group(client.conn, group_of(message.value()));
  if (!loaded.ok()) return loaded.take_error();
  if (!loaded.value()) return E2eError::no_such_group();
  mls::Group group = std::move(*loaded.value());
  const crypto::Bytes group_id = group.context().group_id;

  InboxOutcome outcome;
  switch (content_type_of(message.value())) {
    case mls::ContentType::application: {
      auto received = group.decrypt(message.value());
      if (!received.ok()) return mls_error(received.error());
      auto row =
          add_inbox_row(client, item.item_id, group_id, received.value().epoch, "message",
                        leaf_text(group.tree(), received.value().sender), received.value().data);
      if (!row.ok()) return row.take_error();
      outcome = inbox::Message{item.item_id, row.value()};
      break;
    }
    case mls::ContentType::proposal:
      return E2eError::policy_refusal("standalone proposals are not accepted");
    case mls::ContentType::commit: {
      const auto now_s = static_cast<std::uint64_t>(client.now_ms() / 1000);
      auto staged = group.stage_commit(message.value(), now_s);
      if (!staged.ok()) return mls_error(staged.error());
      auto lists = check_commit(client, signer.value(), group, staged.value());
      if (!lists.ok()) return lists.take_error();
      const std::string committer =
          leaf_text(staged.value().external_joiner ? staged.value().next.tree : group.tree(),
                    staged.value().committer);
      const bool removes_us = staged.value().removes_us;
      if (auto merged = group.merge_staged_commit(std::move(staged).value()); !merged.ok()) {
        return mls_error(merged.error());
      }
      auto drop = client.conn.prepare("DELETE FROM e2e_outbox_commit WHERE group_id = ?1");
      if (!drop.ok()) return drop.take_error();
      if (auto done = drop.value().bind_blob(1, group_id).step(); !done.ok()) {
        return done.take_error();
      }
      if (removes_us) {
        static constexpr std::uint8_t empty[] = {'{', '}'};
        auto row = add_inbox_row(client, item.item_id, group_id, group.epoch(), "removed",
                                 committer, empty);
        if (!row.ok()) return row.take_error();
        outcome = inbox::RemovedFromGroup{item.item_id, group_id};
      } else {
        const std::string body = "{\"added\":" + json_array(lists.value().added) +
                                 ",\"removed\":" + json_array(lists.value().removed) + "}";
        auto row = add_inbox_row(client, item.item_id, group_id, group.epoch(), "members",
                                 committer, crypto::label_bytes(body));
        if (!row.ok()) return row.take_error();
        outcome =
            inbox::MembersChanged{item.item_id, group_id, group.epoch(),
                                  std::move(lists.value().added), std::move(lists.value().removed)};
      }
      break;
    }
  }
  if (auto stored = mls_store_group(client.conn, group); !stored.ok()) return stored.take_error();
  if (auto recorded = record(client, item.item_id, "ok", std::nullopt); !recorded.ok()) {
    return recorded.take_error();
  }
  if (auto committed = transaction.commit(); !committed.ok()) return committed.take_error();
  return outcome;
}

// What an item's error makes of it, once its transaction was rolled back.
E2eResult<InboxOutcome> settle_failure(E2eClient& client, const std::string& item_id,
                                       const E2eError& error) {
  switch (error.kind()) {
    case E2eError::Kind::MissingKeys: {
      auto transaction = StateTransaction::begin(client.conn);
      if (!transaction.ok()) return transaction.take_error();
      auto wait = trust_need_keys_wait(client, item_id, error.user_ids());
      if (!wait.ok()) return wait.take_error();
      if (!wait.value()) {
        if (auto recorded = record(client, item_id, "refused", std::string(not_certified));
            !recorded.ok()) {
          return recorded.take_error();
        }
      }
      if (auto committed = transaction.value().commit(); !committed.ok()) {
        return committed.take_error();
      }
      if (!wait.value()) return InboxOutcome(inbox::Refused{item_id, not_certified});
      return InboxOutcome(inbox::NeedKeys{item_id, error.user_ids()});
    }
    case E2eError::Kind::PolicyRefusal:
    case E2eError::Kind::BadCredential:
      if (auto recorded = record_alone(client, item_id, "refused", error.detail());
          !recorded.ok()) {
        return recorded.take_error();
      }
      return InboxOutcome(inbox::Refused{item_id, error.detail()});
    default:
      if (auto recorded = record_alone(client, item_id, "failed", error.text()); !recorded.ok()) {
        return recorded.take_error();
      }
      return InboxOutcome(inbox::Failed{item_id, error.text()});
  }
}

}  // namespace

E2eResult<std::vector<InboxOutcome>> client_process_item(E2eClient& client,
                                                         const std::vector<ServerItem>& items) {
  std::map<crypto::Bytes, std::vector<std::string>> stopped;
  std::vector<InboxOutcome> outcomes;
  for (const ServerItem& item : items) {
    if (auto peek = mls::decode_mls_message(item.data); peek.ok()) {
      const auto waiting = stopped.find(group_of(peek.value()));
      if (waiting != stopped.end()) {
        outcomes.push_back(inbox::NeedKeys{item.item_id, waiting->second});
        continue;
      }
    }
    auto transaction = StateTransaction::begin(client.conn);
    if (!transaction.ok()) return transaction.take_error();
    auto duplicate = already_processed(client, item.item_id);
    if (!duplicate.ok()) return duplicate.take_error();
    if (duplicate.value()) {
      outcomes.push_back(inbox::Duplicate{item.item_id});
      continue;
    }
    auto applied = apply_item(client, item, transaction.value());
    if (applied.ok()) {
      outcomes.push_back(std::move(applied).value());
      continue;
    }
    const E2eError error = applied.take_error();
    // Rolled back before the outcome is recorded in a transaction of its own.
    { StateTransaction rolled_back = std::move(transaction).value(); }
    auto settled = settle_failure(client, item.item_id, error);
    if (!settled.ok()) return settled.take_error();
    if (const auto* needs = std::get_if<inbox::NeedKeys>(&settled.value())) {
      if (auto peek = mls::decode_mls_message(item.data); peek.ok()) {
        stopped[group_of(peek.value())] = needs->user_ids;
      }
    }
    outcomes.push_back(std::move(settled).value());
  }
  return outcomes;
}

E2eResult<InboxOutcome> client_join_welcome(E2eClient& client, const ServerItem& item) {
  std::optional<E2eError> missing_keys;
  {
    auto transaction = StateTransaction::begin(client.conn);
    if (!transaction.ok()) return transaction.take_error();
    auto duplicate = already_processed(client, item.item_id);
    if (!duplicate.ok()) return duplicate.take_error();
    if (duplicate.value()) return InboxOutcome(inbox::Duplicate{item.item_id});

    auto message = mls::decode_mls_message(item.data);
    if (!message.ok()) return E2eError::malformed("welcome", message.error().text);
    const auto* welcome = std::get_if<mls::Welcome>(&message.value().body);
    if (!welcome) return E2eError::malformed("welcome", "not a Welcome");
    // Before anything is opened: a group of the other suite is never joined.
    if (welcome->cipher_suite != client_suite(client)) {
      return E2eError::policy_refusal("group uses a different cipher suite");
    }
    auto signer = client_load_signer(client);
    if (!signer.ok()) return signer.take_error();
    std::optional<mls::NewKeyPackage> own;
    for (const mls::EncryptedGroupSecrets& secrets : welcome->secrets) {
      auto stored = mls_load_key_package(client.conn, secrets.new_member);
      if (!stored.ok()) return stored.take_error();
      if (stored.value()) {
        own = std::move(stored.value());
        break;
      }
    }
    if (!own) return E2eError::mls_failure("no stored key package opens this Welcome");
    auto staged = mls::StagedWelcome::stage(*welcome, *own, signer.value().key_pair);
    if (!staged.ok()) return mls_error(staged.error());
    if (staged.value().suite().id() != client_suite(client)) {
      return E2eError::policy_refusal("group uses a different cipher suite");
    }
    LeafChecker checker =
        leaf_checker_new(signer.value().identity, signer.value().key_pair.public_key, client.conn);
    for (std::uint32_t leaf : staged.value().members()) {
      const mls::LeafNode* node = staged.value().tree().leaf(leaf);
      if (auto checked =
              trust_check_leaf(checker, node->credential.identity, node->signature_key, true);
          !checked.ok()) {
        return checked.take_error();
      }
    }
    if (auto needs = trust_need_keys_check(std::move(checker)); !needs.ok()) {
      // Rolled back as the transaction ends: the key package stays for the next delivery.
      missing_keys = needs.take_error();
    } else {
      mls::Group group = std::move(staged).value().join();
      if (auto stored = mls_store_group(client.conn, group); !stored.ok())
        return stored.take_error();
      if (auto used = mls_delete_key_package(client.conn, own->ref); !used.ok()) {
        return used.take_error();
      }
      if (auto recorded = record(client, item.item_id, "ok", std::nullopt); !recorded.ok()) {
        return recorded.take_error();
      }
      if (auto committed = transaction.value().commit(); !committed.ok()) {
        return committed.take_error();
      }
      return InboxOutcome(inbox::Joined{item.item_id, group.context().group_id, group.epoch()});
    }
  }
  return settle_failure(client, item.item_id, *missing_keys);
}

}  // namespace zelto::chat_e2e
