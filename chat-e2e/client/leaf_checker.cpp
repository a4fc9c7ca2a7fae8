/*
 * Decides whether leaves may belong to a group, by this device's own key and the trust table. A
 * caller makes one checker, passes each leaf to trust_check_leaf, and finally calls
 * trust_need_keys_check. That last call is required, because an unknown device passes the leaf
 * check and is only noted in the checker's list.
 */
#include "chat-e2e/client/leaf_checker.hpp"

#include <algorithm>

namespace zelto::chat_e2e {
namespace {

bool same_bytes(crypto::BytesView a, crypto::BytesView b) {
  // The four-iterator form also compares lengths, so a key that is a prefix of another does not
  // match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// The checker borrows the connection, which must outlive it.
LeafChecker leaf_checker_new(const DeviceIdentity& own, crypto::BytesView own_signature_key,
                             base::sqlite::Db& conn) {
  return LeafChecker{identity_to_string(own),
                     own.user_id(),
                     crypto::Bytes(own_signature_key.begin(), own_signature_key.end()),
                     {},
                     &conn};
}

E2eStatus trust_check_leaf(LeafChecker& checker, crypto::BytesView leaf_identity,
                           crypto::BytesView leaf_signature_key, bool existing) {
  ZELTO_TRY(auto parsed, identity_parse(leaf_identity));
  // An identity that parses is in its one written form: its bytes are the trust store's key.
  const std::string_view identity(reinterpret_cast<const char*>(leaf_identity.data()),
                                  leaf_identity.size());

  // Settled without the trust table, so this device needs no row of its own.
  if (identity == checker.own_identity) {
    if (same_bytes(leaf_signature_key, checker.own_signature_key)) return {};
    return fail(E2eError::policy_refusal("a leaf claims this device with another key"));
  }

  if (!checker.lookup) {
    ZELTO_TRY(checker.lookup,
              checker.conn->prepare(
                  "SELECT signature_key, revoked FROM e2e_trusted WHERE identity = ?1"));
  }
  base::sqlite::Statement& query = *checker.lookup;
  ZELTO_TRY_VOID(query.reset());
  ZELTO_TRY(auto row, query.bind_text(1, identity).step());
  if (row) {
    // Compared before the reset below, after which the column's bytes may no longer be read.
    const bool same_key = same_bytes(query.column_blob(0), leaf_signature_key);
    const bool revoked = query.column_int(1) == 1;
    ZELTO_TRY_VOID(query.reset());  // holds no read open while the operation goes on
    if (same_key && revoked && !existing) {
      return fail(E2eError::policy_refusal("device " + std::string(identity) +
                                           " was revoked and cannot be added"));
    }
    if (!same_key) {
      return fail(E2eError::policy_refusal("device " + std::string(identity) +
                                           " has a key its account key did not certify"));
    }
    return {};
  }

  const std::string& user_id = parsed.user_id();
  // Only for existing members: an unknown device being added still needs its person's keys.
  if (existing && checker.accept_own_devices && user_id == checker.own_user_id) return {};
  if (std::find(checker.need.begin(), checker.need.end(), user_id) == checker.need.end()) {
    checker.need.push_back(user_id);
  }
  return {};
}

E2eStatus trust_need_keys_check(LeafChecker checker) {
  if (checker.need.empty()) return {};
  return fail(E2eError::missing_keys(std::move(checker.need)));
}

}  // namespace zelto::chat_e2e
