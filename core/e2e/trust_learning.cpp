/*
 * Turns a person's directory entry into rows of pinned account keys and trusted devices. The entry
 * is fetched and checked for completeness, the signed-in person's own key is compared with the one
 * held here, and then one transaction pins the account key, stamps the learning and goes through
 * the devices. Nothing about a device is stored before its account key has matched the pin, since
 * the device certificates are checked against that key. The run over several people repeats this
 * for each and collects the failures that carry a code.
 */
#include "core/e2e/trust_learning.hpp"

#include <algorithm>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "core/base/log.hpp"
#include "core/e2e/client_step.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace {

using chat_e2e::E2eError;
using Step = ClientStep<void>;

constexpr std::size_t account_key_bytes = 32;

bool same_bytes(crypto::BytesView a, crypto::BytesView b) {
  // With both ends given, `std::equal` also compares the lengths, so a prefix does not count as
  // the same key.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Whether the step gave a row is not reported, so an UPDATE that matches no row counts as success
// too.
Step step_once(base::sqlite::Statement& statement) {
  auto done = statement.step();
  if (!done.ok()) return client_failure(done);
  return {};
}

// The pin of the account key: first contact pins it, the same key changes nothing, any other
// stored value is a changed key.
Step pin_account_key(chat_e2e::E2eClient& client, const std::string& user, crypto::BytesView key) {
  auto query = client.conn.prepare("SELECT account_key FROM e2e_pins WHERE user_id = ?1");
  if (!query.ok()) return client_failure(query);
  auto row = query.value().bind_text(1, user).step();
  if (!row.ok()) return client_failure(row);
  if (row.value()) {
    if (same_bytes(query.value().column_blob(0), key)) return {};
    // The error leaves the old pin in place; the key the directory offered is stored nowhere by
    // this function.
    return core::fail(E2eError::account_key_changed(user));
  }
  auto insert = client.conn.prepare(
      "INSERT INTO e2e_pins(user_id, account_key, pinned_at) VALUES (?1, ?2, ?3)");
  if (!insert.ok()) return client_failure(insert);
  return step_once(insert.value().bind_text(1, user).bind_blob(2, key).bind(3, client.now_ms()));
}

// Stamps the pin with the next trust sequence number, at a first contact and at a repeated
// learning alike. It must run after the pinning: before it, a new person has no row and the UPDATE
// would change nothing without an error.
Step record_learned(chat_e2e::E2eClient& client, const std::string& user) {
  auto seq = chat_e2e::trust_seq_next(client);
  if (!seq.ok()) return client_failure(seq);
  auto update = client.conn.prepare("UPDATE e2e_pins SET learned_seq = ?2 WHERE user_id = ?1");
  if (!update.ok()) return client_failure(update);
  return step_once(
      update.value().bind_text(1, user).bind(2, static_cast<std::int64_t>(seq.value())));
}

// One listed device; false when it was passed over.
ClientStep<bool> trust_device(chat_e2e::E2eClient& client, const std::string& user,
                              crypto::BytesView account_key, const Device& device, bool revoked) {
  // An id that forms no identity counts as a passed-over device, not as a failure, so one bad
  // entry does not undo the learning of the others.
  auto identity = chat_e2e::identity_from_ids(user, uuid_text(device.device_id));
  if (!identity.ok()) return false;
  // The certificate is verified under the account key before the table is touched, over the
  // identity, suite and signature key together. Revoked devices go through the same check, so an
  // entry without a valid certificate cannot mark a trusted device as revoked.
  if (!chat_e2e::trust_verify_device_certificate(account_key, identity.value(), device.suite,
                                                 device.signature_key, device.certificate)) {
    return false;
  }
  const std::string identity_text = chat_e2e::identity_to_string(identity.value());
  auto stored = chat_e2e::trust_device_signature_key(client, identity_text);
  if (!stored.ok()) return client_failure(stored);
  // First sight of this identity: its key is stored together with the revoked flag, so a device
  // first met as revoked is never current in between.
  if (!stored.value()) {
    auto insert = client.conn.prepare(
        "INSERT INTO e2e_trusted(identity, user_id, suite, signature_key, revoked) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!insert.ok()) return client_failure(insert);
    auto inserted = step_once(insert.value()
                                  .bind_text(1, identity_text)
                                  .bind_text(2, user)
                                  .bind(3, device.suite)
                                  .bind_blob(4, device.signature_key)
                                  .bind(5, revoked ? 1 : 0));
    if (!inserted.ok()) return client_failure(inserted);
    return true;
  }
  // A known device's key is never replaced: a server that swaps it must not slip in a device.
  if (!same_bytes(*stored.value(), device.signature_key)) return false;
  // The flag is only ever set. A device stored with `revoked` 1 and later listed as current
  // reaches this point with false and keeps its 1.
  if (revoked) {
    auto mark = client.conn.prepare("UPDATE e2e_trusted SET revoked = 1 WHERE identity = ?1");
    if (!mark.ok()) return client_failure(mark);
    auto marked = step_once(mark.value().bind_text(1, identity_text));
    if (!marked.ok()) return client_failure(marked);
  }
  return true;
}

// Steps 6 to 10 of a learning, in one transaction: a failure leaves every table as it was.
ClientStep<std::size_t> learn_in_transaction(chat_e2e::E2eClient& client, const std::string& user,
                                             const Directory& directory) {
  // Dereferenced without a test: the caller must have made sure that the entry has an account key.
  const crypto::Bytes& key = directory.account_key->public_key;
  auto transaction = base::sqlite::Transaction::begin(client.conn);
  if (!transaction.ok()) return client_failure(transaction);
  // The pin comes first, so a changed account key ends the learning before any device is looked
  // at.
  if (auto pinned = pin_account_key(client, user, key); !pinned.ok()) {
    return client_failure(pinned);
  }
  if (auto recorded = record_learned(client, user); !recorded.ok()) {
    return client_failure(recorded);
  }
  std::size_t rejected = 0;
  // Current devices go first, then revoked ones. A device in both lists with one key is inserted
  // with 0 in the first round and set to 1 in the second.
  for (const bool revoked : {false, true}) {
    for (const Device& device : revoked ? directory.revoked_devices : directory.devices) {
      auto trusted = trust_device(client, user, key, device, revoked);
      if (!trusted.ok()) return client_failure(trusted);
      // A rejected device is only counted and the transaction still commits: with three listed and
      // one bad certificate, two are trusted and the answer is 1.
      if (!trusted.value()) ++rejected;
    }
  }
  if (auto committed = transaction.value().commit(); !committed.ok()) {
    return client_failure(committed);
  }
  return rejected;
}

// The signed-in person's own key as this device holds it must be the directory's; then it is
// pinned in a transaction of its own.
core::CoreResult<void> check_own_account_key(chat_e2e::E2eClient& client, const std::string& user,
                                             crypto::BytesView key) {
  auto own = chat_e2e::trust_own_account_key_for(client, user);
  if (!own.ok()) return core::fail(e2e_error_to_core(own.error()));
  // Without an own key held for this user there is nothing to compare, and no own pin is made.
  if (!own.value()) return {};
  if (!same_bytes(*own.value(), key)) {
    return core::fail(e2e_error_to_core(E2eError::own_account_key_mismatch()));
  }
  // This pin is committed before the learning starts, so it stays even when the learning then
  // fails.
  auto pinned = chat_e2e::trust_pin_own_account_key(client, key);
  if (!pinned.ok()) return core::fail(e2e_error_to_core(pinned.error()));
  return {};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_learn_user_keys(E2eEngine& engine,
                                                                   EngineState& state,
                                                                   std::string_view token,
                                                                   core::Uuid user_id) {
  auto directory = co_await api_e2e_user_devices(engine.api(), token, user_id);
  if (!directory) co_return core::fail(std::move(directory).error());
  // Both are required before anything is written; an entry with only revoked devices is not ready
  // either, and those are not recorded.
  if (!directory->account_key || directory->devices.empty()) {
    co_return core::fail(core::err_from_code(code_not_ready));
  }
  if (directory->account_key->public_key.size() != account_key_bytes) {
    co_return core::fail(e2e_error_to_core(E2eError::bad_credential("an account key is 32 bytes")));
  }
  const std::string user = uuid_text(user_id);
  chat_e2e::E2eClient& client = state.client;
  // Must come before the learning: otherwise a foreign key listed for the signed-in person could
  // be pinned as at a first contact.
  if (auto own = check_own_account_key(client, user, directory->account_key->public_key); !own) {
    co_return core::fail(std::move(own).error());
  }
  auto learned = learn_in_transaction(client, user, *directory);
  if (!learned.ok()) {
    if (learned.error().kind() == E2eError::Kind::AccountKeyChanged) {
      // Kept outside the database, so the rollback does not take it away; a later offer for the
      // same person replaces the earlier one.
      state.changed_account_keys.insert_or_assign(user, *directory->account_key);
    }
    co_return core::fail(e2e_error_to_core(learned.error()));
  }
  // The directory's key now agrees with the pin, so an offer kept from an earlier learning is out
  // of date.
  state.changed_account_keys.erase(user);
  if (learned.value() > 0) {
    core::log::warn("e2e", "devices with a bad certificate",
                    {{"user", user}, {"rejected", learned.value()}});
  }
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<core::CoreResult<std::vector<std::pair<std::string, std::string>>>>
e2e_learn_needed_keys(E2eEngine& engine, EngineState& state, std::string_view token,
                      std::vector<std::string> user_ids) {
  std::vector<std::pair<std::string, std::string>> failed;
  for (const std::string& text : user_ids) {
    const std::optional<core::Uuid> user = core::Uuid::parse(text);
    if (!user) {
      failed.emplace_back(text, std::string(code_local));
      continue;
    }
    auto learned = co_await e2e_learn_user_keys(engine, state, token, *user);
    if (learned) continue;
    const auto* coded = learned.error().get_if<core::CoreError::Coded>();
    // A failure without a code ends the run, and the pairs collected so far are dropped with it.
    // People learned before it stay learned, as each has a transaction of its own.
    if (!coded) co_return core::fail(std::move(learned).error());
    // For the ids "x", A and B, where A has no devices and B succeeds, the answer is ("x",
    // "e2e.local") and (A, "e2e.not_ready"); B does not appear.
    failed.emplace_back(text, coded->code);
  }
  co_return failed;
}

}  // namespace zelto::e2e
