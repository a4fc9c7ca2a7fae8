/*
 * Builds the errors that carry more than a plain detail string and turns any error into its
 * display text. The kind decides which stored fields the text uses, so a factory must fill the
 * ones its kind's case reads.
 */
#include "chat-e2e/formats/e2e_error.hpp"

#include <cstdio>
#include <utility>

namespace zelto::chat_e2e {
E2eError E2eError::unsupported_suite(std::uint16_t suite) {
  E2eError error(Kind::UnsupportedSuite);
  error.suite_ = suite;
  return error;
}

// Both parts show in the text: a 31-byte account seed gives "malformed account key: 31".
E2eError E2eError::malformed(std::string subject, std::string detail) {
  E2eError error(Kind::Malformed);
  error.subject_ = std::move(subject);
  error.detail_ = std::move(detail);
  return error;
}

E2eError E2eError::missing_keys(std::vector<std::string> user_ids) {
  E2eError error(Kind::MissingKeys);
  error.user_ids_ = std::move(user_ids);
  return error;
}

std::string E2eError::text() const {
  switch (kind_) {
    case Kind::WrongKey:
      return "database key is wrong or the file is not a chat-e2e database";
    case Kind::StorageFailure:
      return "storage: " + detail_;
    case Kind::DatabaseFailure:
      return "sqlite: " + detail_;
    case Kind::NoIdentity:
      return "this device has no identity yet";
    case Kind::IdentityExists:
      return "this device already has an identity";
    case Kind::UnsupportedSuite: {
      // Room for "0x", four digits and the terminator; a 16-bit suite never needs more, and suite
      // 1 prints as 0x0001.
      char hex[7];
      std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(suite_));
      return std::string("unsupported cipher suite ") + hex;
    }
    case Kind::NoSuchGroup:
      return "unknown group";
    case Kind::Malformed:
      return "malformed " + subject_ + ": " + detail_;
    case Kind::BadCredential:
      return "bad credential: " + detail_;
    case Kind::PolicyRefusal:
      return "refused by policy: " + detail_;
    case Kind::MlsFailure:
      return "mls: " + detail_;
    case Kind::RecoveryFailure:
      return "recovery: " + detail_;
    case Kind::NoPendingCommit:
      return "no pending commit for this group";
    case Kind::MissingKeys: {
      // Users a and b give ["a", "b"]; ids are quoted as they stand, without escaping, and an
      // empty list gives [].
      std::string text = "need the key directory entries of [";
      for (std::size_t i = 0; i < user_ids_.size(); ++i) {
        if (i > 0) text += ", ";
        text += '"' + user_ids_[i] + '"';
      }
      return text + "]";
    }
    case Kind::AccountKeyChanged:
      // The detail here is the user id, not a description.
      return "the account key of " + detail_ + " changed";
    case Kind::OwnAccountKeyMismatch:
      return "the server lists a different account key for me";
    case Kind::WrongChat:
      return "the group does not belong to this chat";
    case Kind::LinkCodeMismatch:
      return "the link code did not match";
    case Kind::LinkFailure:
      return "link: " + detail_;
  }
  // Reached only if kind_ holds a value outside the enum, as every named kind returns above.
  return {};
}

}  // namespace zelto::chat_e2e
