/*
 * Applies the encrypted items a server delivers to the local group state and turns them into
 * InboxOutcome values. In client_process_item an item gets its own transaction, in which
 * apply_item decrypts a message or merges a commit and commits the changed group, the inbox row
 * and the processed note together. On an error that transaction is rolled back first, then
 * settle_failure records the result in a second one. client_join_welcome makes the same duplicate
 * check, stores the new group and drops the key package it used. The shared state is the client's
 * connection, so the helpers work inside whichever transaction their caller has open.
 */
#include "chat-e2e/client/server_items.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "base/json_string.hpp"
#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/credential_text.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_checker.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"

namespace zelto::chat_e2e {
namespace {

// The reason recorded and returned when trust_need_keys_wait answers that an item is not to wait
// for keys.
constexpr const char* not_certified = "a device in it is not certified by its account key";

E2eError mls_error(const mls::Error& error) {
  if (error.code == mls::ErrorCode::own_message) {
    return E2eError::mls_failure("own message delivered back to its sender");
  }
  return E2eError::mls_failure(error.text);
}

// Looks only for the id, whatever the outcome was: a refused or failed item that was recorded
// counts as processed just like a successful one, and is not tried again.
E2eResult<bool> already_processed(E2eClient& client, const std::string& item_id) {
  ZELTO_TRY(auto query, client.conn.use("SELECT 1 FROM e2e_processed WHERE item_id = ?1"));
  ZELTO_TRY(const bool row, query->bind_text(1, item_id).step());
  return row;
}

// Opens no transaction itself. apply_item and client_join_welcome call it inside the transaction
// that stores the group, so the note and the state it stands for are kept or lost together.
E2eStatus record(E2eClient& client, const std::string& item_id, const char* outcome,
                 const std::optional<std::string>& detail) {
  ZELTO_TRY(auto row, client.conn.use("INSERT INTO e2e_processed (item_id, outcome, detail, "
                                      "processed_at) VALUES (?1, ?2, ?3, ?4)"));
  row->bind_text(1, item_id).bind_text(2, outcome).bind(4, client.now_ms());
  if (detail) row->bind_text(3, *detail);
  ZELTO_TRY_VOID(row->step());
  return {};
}

// Records a refusal or failure in a transaction of its own, after the item's was rolled back.
E2eStatus record_alone(E2eClient& client, const std::string& item_id, const char* outcome,
                       const std::string& detail) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY_VOID(record(client, item_id, outcome, detail));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

// The returned row id must be read straight after the insert, as another insert on the same
// connection would replace it. For application messages it becomes the inbox_id by which the row
// is found.
E2eResult<std::int64_t> add_inbox_row(E2eClient& client, const std::string& item_id,
                                      crypto::BytesView group_id, std::uint64_t epoch,
                                      const char* kind, const std::string& sender,
                                      crypto::BytesView body) {
  ZELTO_TRY(auto insert,
            client.conn.use(
                "INSERT INTO e2e_inbox (item_id, group_id, epoch, kind, sender, body, created_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  ZELTO_TRY_VOID(insert->bind_text(1, item_id)
                     .bind_blob(2, group_id)
                     .bind(3, static_cast<std::int64_t>(epoch))
                     .bind_text(4, kind)
                     .bind_text(5, sender)
                     .bind_blob(6, body)
                     .bind(7, client.now_ms())
                     .step());
  return client.conn.last_insert_rowid();
}

// A blank leaf gives an empty string, not an error, so the caller has to pass the tree in which
// the leaf is filled: the old tree for a removed member, the next one for an external joiner.
std::string leaf_text(const mls::RatchetTree& tree, std::uint32_t leaf) {
  const mls::LeafNode* node = tree.leaf(leaf);
  return node ? credential_text(node->credential) : std::string();
}

// Two missing leaves count as equal and a missing one differs from a present one; the contents are
// compared only when both exist.
bool same_leaf(const mls::LeafNode* a, const mls::LeafNode* b) {
  return a && b ? *a == *b : a == b;
}

// Empty for a message that is neither public nor private. apply_item turns such messages away
// before its lookup, but the peeks in client_process_item call this on whatever decodes.
crypto::Bytes group_of(const mls::MLSMessage& message) {
  if (const auto* p = std::get_if<mls::PublicMessage>(&message.body)) return p->content.group_id;
  if (const auto* p = std::get_if<mls::PrivateMessage>(&message.body)) return p->group_id;
  return {};
}

// Needs a public or private message, which apply_item has made sure of; std::get throws on another
// body. A private message carries its content type outside the encrypted part, so the branch can
// be chosen before decrypting.
mls::ContentType content_type_of(const mls::MLSMessage& message) {
  if (const auto* p = std::get_if<mls::PublicMessage>(&message.body))
    return p->content.content_type();
  return std::get<mls::PrivateMessage>(message.body).content_type;
}

// The roster, or with none the current members, must hold the joiner's person.
E2eStatus check_external_joiner(E2eClient& client, const mls::Group& group,
                                const std::string& joiner_text) {
  ZELTO_TRY(auto joiner, identity_parse(crypto::label_bytes(joiner_text)));
  ZELTO_TRY(auto roster, client.conn.prepare("SELECT user_id FROM e2e_roster WHERE group_id = ?1"));
  roster.bind_blob(1, group.context().group_id);
  // `any` tells a group without roster rows from one whose roster lacks the joiner. Once a single
  // row exists the roster alone decides, and the current members are not consulted.
  bool any = false, listed = false;
  for (;;) {
    ZELTO_TRY(auto row, roster.step());
    if (!row) break;
    any = true;
    listed |= roster.column_text(0) == joiner.user_id();
  }
  if (!any) {
    // Matches by user, so a new device of someone already in the group passes. A member whose
    // identity does not parse is passed over and does not fail the check.
    for (std::uint32_t leaf : group.members()) {
      auto member = identity_parse(crypto::label_bytes(leaf_text(group.tree(), leaf)));
      listed |= member.ok() && member.value().user_id() == joiner.user_id();
    }
  }
  if (!listed)
    return fail(E2eError::policy_refusal("an outsider tried to join by external commit"));
  return {};
}

struct CommitLists {
  std::vector<std::string> added, removed;
};

// Works on a staged commit, so a failure here leaves `group` unmerged. One checker goes through
// the leaves and is asked about missing keys only at the end, so a single error can name several
// users.
E2eResult<CommitLists> check_commit(E2eClient& client, const DeviceSigner& signer,
                                    const mls::Group& group, const mls::StagedCommit& staged) {
  const mls::RatchetTree& next = staged.next.tree;
  LeafChecker checker = leaf_checker_new(signer.identity, signer.key_pair.public_key, client.conn);
  CommitLists lists;
  for (std::uint32_t leaf : staged.added) {
    const mls::LeafNode* node = next.leaf(leaf);
    if (!node) continue;
    ZELTO_TRY_VOID(identity_parse(node->credential.identity));
    ZELTO_TRY_VOID(trust_check_leaf(checker, node->credential.identity, node->signature_key, true));
    lists.added.push_back(credential_text(node->credential));
  }
  const mls::LeafNode* before = group.tree().leaf(staged.committer);
  const mls::LeafNode* after = next.leaf(staged.committer);
  // A member's commit may replace its own leaf. A leaf with the same credential but a new
  // signature key goes on to the trust check, while one with another credential is refused at
  // once. An external joiner is left to the branch below, as it is new to the tree.
  if (!staged.external_joiner && after && !same_leaf(before, after)) {
    ZELTO_TRY_VOID(identity_parse(after->credential.identity));
    if (!before || before->credential != after->credential) {
      return fail(E2eError::policy_refusal("a commit changed its sender's identity"));
    }
    ZELTO_TRY_VOID(
        trust_check_leaf(checker, after->credential.identity, after->signature_key, true));
  }
  if (staged.external_joiner) {
    const std::string joiner = leaf_text(next, staged.committer);
    ZELTO_TRY_VOID(check_external_joiner(client, group, joiner));
    // The joiner's leaf is checked as an added device's would be: its person's account key
    // must have certified that device with that key, and a revoked device stays out.
    const mls::LeafNode* joined = next.leaf(staged.committer);
    if (!joined) return fail(E2eError::policy_refusal("an external commit brings no leaf"));
    ZELTO_TRY_VOID(
        trust_check_leaf(checker, joined->credential.identity, joined->signature_key, false));
    // The joiner may already stand among the added leaves; the search keeps it from being reported
    // twice.
    if (std::find(lists.added.begin(), lists.added.end(), joiner) == lists.added.end()) {
      lists.added.push_back(joiner);
    }
  }
  ZELTO_TRY_VOID(trust_need_keys_check(std::move(checker)));
  // Names come from the old tree, because in the next one a removed leaf is blank or may already
  // hold a newly added member.
  for (std::uint32_t leaf : staged.removed) lists.removed.push_back(leaf_text(group.tree(), leaf));
  return lists;
}

// One item in its transaction; the transaction commits only on success.
E2eResult<InboxOutcome> apply_item(E2eClient& client, const ServerItem& item,
                                   base::sqlite::Transaction& transaction) {
  ZELTO_TRY(auto signer, client_load_signer(client));
  auto message = mls::decode_mls_message(item.data);
  if (!message.ok()) return fail(E2eError::malformed("message", message.error().text));
  const bool framed = std::holds_alternative<mls::PublicMessage>(message.value().body) ||
                      std::holds_alternative<mls::PrivateMessage>(message.value().body);
  if (!framed) return fail(E2eError::malformed("message", "not a group message"));
  ZELTO_TRY(auto loaded, mls_load_group(client.conn, group_of(message.value())));
  if (!loaded) return fail(E2eError::no_such_group());
  mls::Group group = std::move(*loaded);
  const crypto::Bytes group_id = group.context().group_id;

  InboxOutcome outcome;
  switch (content_type_of(message.value())) {
    case mls::ContentType::application: {
      // Decrypting uses up message keys held in `group`, so this branch too goes on to
      // mls_store_group below. The plaintext is kept in the inbox row, since the same message
      // cannot be decrypted again afterwards.
      auto received = group.decrypt(message.value());
      if (!received.ok()) return fail(mls_error(received.error()));
      ZELTO_TRY(auto row, add_inbox_row(client, item.item_id, group_id, received.value().epoch,
                                        "message", leaf_text(group.tree(), received.value().sender),
                                        received.value().data));
      outcome = inbox::Message{item.item_id, row};
      break;
    }
    case mls::ContentType::proposal:
      return fail(E2eError::policy_refusal("standalone proposals are not accepted"));
    case mls::ContentType::commit: {
      // MLS counts lifetimes in seconds while the client's clock gives milliseconds: 1,999 ms
      // becomes 1.
      const auto now_s = static_cast<std::uint64_t>(client.now_ms() / 1000);
      auto staged = group.stage_commit(message.value(), now_s);
      if (!staged.ok()) return fail(mls_error(staged.error()));
      ZELTO_TRY(auto lists, check_commit(client, signer, group, staged.value()));
      // Read before the merge, which consumes the staged commit and moves the group to its new
      // tree. An external joiner has a leaf only in the next tree; a member is named from the
      // current one, where its leaf still exists even if this commit changes it.
      const std::string committer =
          leaf_text(staged.value().external_joiner ? staged.value().next.tree : group.tree(),
                    staged.value().committer);
      const bool removes_us = staged.value().removes_us;
      if (auto merged = group.merge_staged_commit(std::move(staged).value()); !merged.ok()) {
        return fail(mls_error(merged.error()));
      }
      // A commit is valid only in the epoch it was made for. Once the merge has moved the group
      // on, what waits in this table for the group is out of date, and it goes in the same
      // transaction as the merge.
      ZELTO_TRY(auto drop,
                client.conn.prepare("DELETE FROM e2e_outbox_commit WHERE group_id = ?1"));
      ZELTO_TRY_VOID(drop.bind_blob(1, group_id).step());
      // If the commit removes this device, the row gets an empty JSON object as its body and the
      // member lists are not passed on. The group is still stored below, not deleted.
      if (removes_us) {
        static constexpr std::uint8_t empty[] = {'{', '}'};
        ZELTO_TRY_VOID(add_inbox_row(client, item.item_id, group_id, group.epoch(), "removed",
                                     committer, empty));
        outcome = inbox::RemovedFromGroup{item.item_id, group_id};
      } else {
        // One added device and none removed gives {"added":["a"],"removed":[]}. The text has to be
        // built before the lists are moved into the outcome.
        const std::string body = "{\"added\":" + base::json_string_array(lists.added) +
                                 ",\"removed\":" + base::json_string_array(lists.removed) + "}";
        ZELTO_TRY_VOID(add_inbox_row(client, item.item_id, group_id, group.epoch(), "members",
                                     committer, crypto::label_bytes(body)));
        outcome = inbox::MembersChanged{item.item_id, group_id, group.epoch(),
                                        std::move(lists.added), std::move(lists.removed)};
      }
      break;
    }
  }
  // The commit must come last: any return before it leaves the stored group in its former state
  // with no processed note, so the item can be applied from the start.
  ZELTO_TRY_VOID(mls_store_group(client.conn, group));
  ZELTO_TRY_VOID(record(client, item.item_id, "ok", std::nullopt));
  ZELTO_TRY_VOID(transaction.commit());
  return outcome;
}

// What an item's error makes of it, once its transaction was rolled back.
E2eResult<InboxOutcome> settle_failure(E2eClient& client, const std::string& item_id,
                                       const E2eError& error) {
  switch (error.kind()) {
    case E2eError::Kind::MissingKeys: {
      // Asking whether to wait and recording a refusal share one transaction. While the item waits
      // nothing is written to e2e_processed, so its next delivery is applied afresh; otherwise it
      // is finished as refused.
      ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
      ZELTO_TRY(auto wait, trust_need_keys_wait(client, item_id, error.user_ids()));
      if (!wait) {
        ZELTO_TRY_VOID(record(client, item_id, "refused", std::string(not_certified)));
      }
      ZELTO_TRY_VOID(transaction.commit());
      if (!wait) return InboxOutcome(inbox::Refused{item_id, not_certified});
      return InboxOutcome(inbox::NeedKeys{item_id, error.user_ids()});
    }
    // From here on the item is finished: both remaining branches record it, so a later delivery
    // answers Duplicate. They differ in the outcome noted and in which text of the error is passed
    // on.
    case E2eError::Kind::PolicyRefusal:
    case E2eError::Kind::BadCredential:
      ZELTO_TRY_VOID(record_alone(client, item_id, "refused", error.detail()));
      return InboxOutcome(inbox::Refused{item_id, error.detail()});
    default:
      ZELTO_TRY_VOID(record_alone(client, item_id, "failed", error.text()));
      return InboxOutcome(inbox::Failed{item_id, error.text()});
  }
}

}  // namespace

E2eResult<std::vector<InboxOutcome>> client_process_item(E2eClient& client,
                                                         const std::vector<ServerItem>& items) {
  // Lives for this call only and maps a group to the users whose keys it lacks. With items 1 and 3
  // of group A and item 2 of group B, if 1 lacks keys then 1 and 3 both answer NeedKeys with the
  // same users, while 2 is still applied.
  std::map<crypto::Bytes, std::vector<std::string>> stopped;
  std::vector<InboxOutcome> outcomes;
  for (const ServerItem& item : items) {
    // An item that does not decode passes through here, and apply_item then reports it as
    // malformed. One held back by its group is not recorded, so it is handled when it is delivered
    // again.
    if (auto peek = mls::decode_mls_message(item.data); peek.ok()) {
      const auto waiting = stopped.find(group_of(peek.value()));
      if (waiting != stopped.end()) {
        outcomes.push_back(inbox::NeedKeys{item.item_id, waiting->second});
        continue;
      }
    }
    ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
    ZELTO_TRY(auto duplicate, already_processed(client, item.item_id));
    // Leaving the loop body ends the transaction without a commit, which loses nothing, as only a
    // read has taken place.
    if (duplicate) {
      outcomes.push_back(inbox::Duplicate{item.item_id});
      continue;
    }
    auto applied = apply_item(client, item, transaction);
    if (applied.ok()) {
      outcomes.push_back(std::move(applied).value());
      continue;
    }
    const E2eError error = std::move(applied).error();
    // Rolled back before the outcome is recorded in a transaction of its own.
    { base::sqlite::Transaction rolled_back = std::move(transaction); }
    ZELTO_TRY(auto settled, settle_failure(client, item.item_id, error));
    if (const auto* needs = std::get_if<inbox::NeedKeys>(&settled)) {
      if (auto peek = mls::decode_mls_message(item.data); peek.ok()) {
        stopped[group_of(peek.value())] = needs->user_ids;
      }
    }
    outcomes.push_back(std::move(settled));
  }
  return outcomes;
}

E2eResult<InboxOutcome> client_join_welcome(E2eClient& client, const ServerItem& item) {
  // Carries the error out of the inner block. The block's end rolls the transaction back, and only
  // then may settle_failure begin its own.
  std::optional<E2eError> missing_keys;
  {
    ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
    ZELTO_TRY(auto duplicate, already_processed(client, item.item_id));
    if (duplicate) return InboxOutcome(inbox::Duplicate{item.item_id});

    auto message = mls::decode_mls_message(item.data);
    if (!message.ok()) return fail(E2eError::malformed("welcome", message.error().text));
    const auto* welcome = std::get_if<mls::Welcome>(&message.value().body);
    if (!welcome) return fail(E2eError::malformed("welcome", "not a Welcome"));
    // Before anything is opened: a group of the other suite is never joined.
    if (welcome->cipher_suite != client_suite(client)) {
      return fail(E2eError::policy_refusal("group uses a different cipher suite"));
    }
    ZELTO_TRY(auto signer, client_load_signer(client));
    std::optional<mls::NewKeyPackage> own;
    // A Welcome can address several new members, each by the reference of the key package it was
    // added with. The first entry whose package is stored here is the one this device can open.
    for (const mls::EncryptedGroupSecrets& secrets : welcome->secrets) {
      ZELTO_TRY(auto stored, mls_load_key_package(client.conn, secrets.new_member));
      if (stored) {
        own = std::move(stored);
        break;
      }
    }
    if (!own) return fail(E2eError::mls_failure("no stored key package opens this Welcome"));
    auto staged = mls::StagedWelcome::stage(*welcome, *own, signer.key_pair);
    if (!staged.ok()) return fail(mls_error(staged.error()));
    // The Welcome names its suite in the open, and the group inside names its own, which can be
    // read only after staging. Both have to match the client's.
    if (staged.value().suite().id() != client_suite(client)) {
      return fail(E2eError::policy_refusal("group uses a different cipher suite"));
    }
    LeafChecker checker =
        leaf_checker_new(signer.identity, signer.key_pair.public_key, client.conn);
    for (std::uint32_t leaf : staged.value().members()) {
      const mls::LeafNode* node = staged.value().tree().leaf(leaf);
      ZELTO_TRY_VOID(
          trust_check_leaf(checker, node->credential.identity, node->signature_key, true));
    }
    if (auto needs = trust_need_keys_check(std::move(checker)); !needs.ok()) {
      // Rolled back as the transaction ends: the key package stays for the next delivery.
      missing_keys = std::move(needs).error();
    } else {
      mls::Group group = std::move(staged).value().join();
      ZELTO_TRY_VOID(mls_store_group(client.conn, group));
      // Deleted in the same transaction that stores the group: if anything fails before the
      // commit, the private keys are still there to open the Welcome again.
      ZELTO_TRY_VOID(mls_delete_key_package(client.conn, own->ref));
      ZELTO_TRY_VOID(record(client, item.item_id, "ok", std::nullopt));
      ZELTO_TRY_VOID(transaction.commit());
      return InboxOutcome(inbox::Joined{item.item_id, group.context().group_id, group.epoch()});
    }
  }
  // Reached only with an error in missing_keys, since the other paths return inside the block.
  return settle_failure(client, item.item_id, *missing_keys);
}

}  // namespace zelto::chat_e2e
