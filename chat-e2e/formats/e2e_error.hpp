#pragma once
// The one error of the group encryption client. Its display text is its only text: the engine
// logs it, and a refused server item keeps it as the reason.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/sqlite_error.hpp"

namespace zelto::chat_e2e {

class E2eError {
 public:
  enum class Kind {
    WrongKey,
    StorageFailure,
    DatabaseFailure,
    NoIdentity,
    IdentityExists,
    UnsupportedSuite,
    NoSuchGroup,
    Malformed,
    BadCredential,
    PolicyRefusal,
    MlsFailure,
    RecoveryFailure,
    NoPendingCommit,
    MissingKeys,
    AccountKeyChanged,
    OwnAccountKeyMismatch,
    WrongChat,
    LinkCodeMismatch,
    LinkFailure,
  };

  // Every SQLite failure of the client's state is its database failure, so the floor's SQLite
  // results pass straight through the client's unwrap helpers.
  E2eError(const base::sqlite::Error& error) : E2eError(database_failure(error.message)) {}

  static E2eError wrong_key() { return E2eError(Kind::WrongKey); }
  static E2eError storage_failure(std::string message) {
    return detailed(Kind::StorageFailure, std::move(message));
  }
  // The operating system's random source failed; the detail is its description of the failure.
  static E2eError no_randomness(std::string system_text) {
    return storage_failure("no randomness: " + system_text);
  }
  static E2eError database_failure(std::string sqlite_description) {
    return detailed(Kind::DatabaseFailure, std::move(sqlite_description));
  }
  static E2eError no_identity() { return E2eError(Kind::NoIdentity); }
  static E2eError identity_exists() { return E2eError(Kind::IdentityExists); }
  static E2eError unsupported_suite(std::uint16_t suite);
  static E2eError no_such_group() { return E2eError(Kind::NoSuchGroup); }
  // The subject is a fixed text naming what was read ("account key", "payload").
  static E2eError malformed(std::string subject, std::string detail);
  static E2eError bad_credential(std::string detail) {
    return detailed(Kind::BadCredential, std::move(detail));
  }
  static E2eError policy_refusal(std::string reason) {
    return detailed(Kind::PolicyRefusal, std::move(reason));
  }
  static E2eError mls_failure(std::string description) {
    return detailed(Kind::MlsFailure, std::move(description));
  }
  static E2eError recovery_failure(std::string detail) {
    return detailed(Kind::RecoveryFailure, std::move(detail));
  }
  static E2eError no_pending_commit() { return E2eError(Kind::NoPendingCommit); }
  static E2eError missing_keys(std::vector<std::string> user_ids);
  static E2eError account_key_changed(std::string user_id) {
    return detailed(Kind::AccountKeyChanged, std::move(user_id));
  }
  static E2eError own_account_key_mismatch() { return E2eError(Kind::OwnAccountKeyMismatch); }
  static E2eError wrong_chat() { return E2eError(Kind::WrongChat); }
  static E2eError link_code_mismatch() { return E2eError(Kind::LinkCodeMismatch); }
  static E2eError link_failure(std::string detail) {
    return detailed(Kind::LinkFailure, std::move(detail));
  }

  Kind kind() const { return kind_; }
  // The people a need-keys error asks for.
  const std::vector<std::string>& user_ids() const { return user_ids_; }
  std::string text() const;
  // What follows the kind's own words: the SQLite description of a database failure, say.
  const std::string& detail() const { return detail_; }

 private:
  explicit E2eError(Kind kind) : kind_(kind) {}
  static E2eError detailed(Kind kind, std::string detail) {
    E2eError error(kind);
    error.detail_ = std::move(detail);
    return error;
  }

  Kind kind_;
  std::string subject_;
  std::string detail_;  // message, description, reason or user id, as the kind carries
  std::uint16_t suite_ = 0;
  std::vector<std::string> user_ids_;
};

}  // namespace zelto::chat_e2e
