/*
 * Changes who is in a chat's MLS group and discards groups still at epoch 0. Adding and removing
 * devices follow one path: open a transaction, load the group, check the request, let the group
 * build a pending commit, then pass both to journal_pending, which stores the group and the
 * serialised messages and commits the transaction. Removal of revoked devices picks them by the
 * trust table and then takes that same path. A failed step returns before the transaction is
 * committed, so a group with a pending commit is not stored without its journal entry.
 */
#include "chat-e2e/client/group_membership.hpp"

#include <algorithm>
#include <set>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/credential_text.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_checker.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"

namespace zelto::chat_e2e {
namespace {

E2eError mls_error(const mls::Error& error) { return E2eError::mls_failure(error.text); }
E2eError bad_key_package(std::string detail) {
  return E2eError::malformed("key package", std::move(detail));
}

E2eResult<crypto::Bytes> serialised(mls::MLSMessage message) {
  auto bytes = mls::encode_mls_message(message);
  if (!bytes.ok()) return fail(mls_error(bytes.error()));
  return std::move(bytes).value();
}

// Serialises the group's new pending commit, journals it and commits the transaction.
E2eResult<OutboxCommit> journal_pending(E2eClient& client, base::sqlite::Transaction& transaction,
                                        const mls::Group& group, std::uint64_t epoch) {
  // Dereferenced unchecked: callers come here only after commit_adds or commit_removes has
  // succeeded on this group.
  const mls::PendingCommit& pending = *group.pending_commit();
  OutboxCommit out{group.context().group_id, epoch};
  ZELTO_TRY(out.commit_msg, serialised(*pending.commit));
  // Welcome and group info are optional parts of a commit; an absent one stays unset in the result
  // and is journaled as nullopt.
  if (pending.welcome) {
    ZELTO_TRY(out.welcome, serialised(mls::MLSMessage{*pending.welcome}));
  }
  if (pending.group_info) {
    ZELTO_TRY(out.group_info, serialised(mls::MLSMessage{*pending.group_info}));
  }
  // The group with its pending commit and the journal entry go into the caller's transaction
  // together. Stored apart, a crash between them could leave a pending commit without its bytes,
  // or bytes the group knows nothing of.
  ZELTO_TRY_VOID(mls_store_group(client.conn, group));
  ZELTO_TRY_VOID(client_journal_commit(
      client, out.group_id, epoch, out.commit_msg,
      out.welcome ? std::optional<crypto::BytesView>(*out.welcome) : std::nullopt,
      out.group_info ? std::optional<crypto::BytesView>(*out.group_info) : std::nullopt));
  // Committed before the bytes are returned, so the caller cannot send a commit that this device
  // has not stored.
  ZELTO_TRY_VOID(transaction.commit());
  return out;
}

// Identities in the text form that identity_to_string gives, so callers can compare them as plain
// strings.
std::vector<std::string> member_identities(const mls::Group& group) {
  std::vector<std::string> out;
  for (std::uint32_t leaf : group.members()) {
    out.push_back(credential_text(group.tree().leaf(leaf)->credential));
  }
  return out;
}

}  // namespace

// The first bad package refuses the whole batch, while people with missing keys are gathered over
// all packages and reported together at the end.
E2eResult<OutboxCommit> client_add_members(E2eClient& client, crypto::BytesView group_id,
                                           const std::vector<crypto::Bytes>& key_packages,
                                           const std::vector<std::string>& claimed_for) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto signer, client_load_signer(client));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  std::vector<std::string> present = member_identities(group);

  const std::uint16_t suite = client_suite(client);
  // Milliseconds to whole seconds, rounded down: 1,999 ms gives 1.
  const auto now_s = static_cast<std::uint64_t>(client.now_ms() / 1000);
  LeafChecker checker = leaf_checker_new(signer.identity, signer.key_pair.public_key, client.conn);
  std::vector<mls::KeyPackage> kept;
  for (const crypto::Bytes& bytes : key_packages) {
    auto message = mls::decode_mls_message(bytes);
    if (!message.ok()) return fail(bad_key_package(message.error().text));
    auto* key_package = std::get_if<mls::KeyPackageIn>(&message.value().body);
    if (!key_package) return fail(bad_key_package("not a KeyPackage"));
    if (key_package->cipher_suite != 1 && key_package->cipher_suite != 16) {
      return fail(E2eError::policy_refusal("key package uses a different cipher suite"));
    }
    // Validated under the package's own suite before that suite is compared with the client's. A
    // broken package is thus reported as malformed, and a sound one of the other accepted suite as
    // a policy refusal.
    auto valid = mls::validate_key_package(*key_package, key_package->cipher_suite, now_s);
    if (!valid.ok()) return fail(bad_key_package(valid.error().text));
    if (key_package->cipher_suite != suite) {
      return fail(E2eError::policy_refusal("key package uses a different cipher suite"));
    }
    const mls::LeafNode& leaf = valid.value().leaf_node();
    // Passing false marks the leaf as about to be added, so a revoked device is refused here
    // though it may remain as an existing member. Success can also mean that the person's keys are
    // still missing, which only the check after the loop reports.
    ZELTO_TRY_VOID(trust_check_leaf(checker, leaf.credential.identity, leaf.signature_key, false));
    ZELTO_TRY(auto identity, identity_parse(leaf.credential.identity));
    if (std::find(claimed_for.begin(), claimed_for.end(), identity.user_id()) ==
        claimed_for.end()) {
      return fail(E2eError::policy_refusal("key package of a user who was not asked for"));
    }
    const std::string text = identity_to_string(identity);
    if (std::find(present.begin(), present.end(), text) != present.end()) {
      return fail(E2eError::policy_refusal("device " + text + " is already in the group"));
    }
    // Accepted devices join the list at once, so a second package for the same device in this
    // batch is refused like one for a present member.
    present.push_back(text);
    kept.push_back(std::move(valid).value());
  }
  // Must come before the commit is built: until here, leaves of unknown devices have only been
  // noted.
  ZELTO_TRY_VOID(trust_need_keys_check(std::move(checker)));

  // Read before the commit is made, so the journal names the epoch the commit starts from.
  const std::uint64_t epoch = group.epoch();
  auto commit = group.commit_adds(kept, now_s, client.provider.random());
  if (!commit.ok()) return fail(mls_error(commit.error()));
  return journal_pending(client, transaction, group, epoch);
}

E2eResult<OutboxCommit> client_remove_devices(E2eClient& client, crypto::BytesView group_id,
                                              const std::vector<DeviceIdentity>& devices) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  // The signer's value is not used here; a failure to load it ends the removal before the group is
  // loaded.
  ZELTO_TRY_VOID(client_load_signer(client));
  ZELTO_TRY(auto group, client_load_group(client, group_id));

  // A set, so a device named twice counts once in the size comparison below. Devices A, A and B
  // give two wanted entries, and two matching leaves satisfy it.
  std::set<std::string> wanted;
  for (const DeviceIdentity& device : devices) wanted.insert(identity_to_string(device));
  std::vector<std::uint32_t> leaves;
  for (std::uint32_t leaf : group.members()) {
    if (wanted.contains(credential_text(group.tree().leaf(leaf)->credential))) {
      leaves.push_back(leaf);
    }
  }
  // All or nothing: with three devices wanted and two found, no one is removed.
  if (leaves.size() != wanted.size()) {
    return fail(E2eError::policy_refusal("some devices are not in the group"));
  }
  const std::uint64_t epoch = group.epoch();
  auto commit = group.commit_removes(leaves, client.provider.random());
  if (!commit.ok()) return fail(mls_error(commit.error()));
  return journal_pending(client, transaction, group, epoch);
}

E2eResult<std::optional<OutboxCommit>> client_remove_revoked_devices(E2eClient& client,
                                                                     crypto::BytesView group_id) {
  ZELTO_TRY(auto own, client_own_identity(client));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  std::vector<DeviceIdentity> revoked;
  for (const std::string& text : member_identities(group)) {
    auto identity = identity_parse(crypto::label_bytes(text));
    // This device is left out even if its own row says revoked, and a member whose credential does
    // not parse is passed over, as it cannot be looked up.
    if (!identity.ok() || identity.value() == own) continue;
    ZELTO_TRY(auto query,
              client.conn.prepare("SELECT revoked FROM e2e_trusted WHERE identity = ?1"));
    ZELTO_TRY(auto row, query.bind_text(1, text).step());
    // A member without a row in the trust table counts as not revoked.
    if (row && query.column_int(0) != 0) revoked.push_back(identity.value());
  }
  if (revoked.empty()) return std::optional<OutboxCommit>();
  // Opens its own transaction and loads the group afresh, so the removal works on the stored state
  // and not on the copy read above.
  ZELTO_TRY(auto removed, client_remove_devices(client, group_id, revoked));
  return std::optional<OutboxCommit>(std::move(removed));
}

E2eStatus client_discard_group(E2eClient& client, crypto::BytesView group_id) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto group, client_load_group(client, group_id));
  // Epoch 0 is the state before any commit has been applied. A group past it is refused with
  // nothing deleted.
  if (group.epoch() > 0) {
    return fail(
        E2eError::policy_refusal("only a group the server never accepted can be discarded"));
  }
  ZELTO_TRY_VOID(mls_delete_group(client.conn, group_id));
  // The table names are fixed literals, since SQL cannot bind a name; the group id is bound. These
  // tables are keyed by the raw id, whereas mls_delete_group wraps it in CBOR for its own table.
  for (const char* table :
       {"e2e_outbox_commit", "e2e_outbox_message", "e2e_roster", "e2e_rejoin", "e2e_chat"}) {
    ZELTO_TRY(auto remove,
              client.conn.prepare(std::string("DELETE FROM ") + table + " WHERE group_id = ?1"));
    ZELTO_TRY_VOID(remove.bind_blob(1, group_id).step());
  }
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

}  // namespace zelto::chat_e2e
