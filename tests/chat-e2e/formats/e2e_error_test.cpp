/*
 * Pins the exact message text of E2eError values made by its factory functions, and of one
 * converted from an SQLite error. A single table pairs each error with its expected text and one
 * loop compares the two, so a reworded message fails here until its row changes too. Rows with
 * arguments also fix how these are laid out: as given, as hex or as a quoted list.
 */
#include "chat-e2e/formats/e2e_error.hpp"

#include <gtest/gtest.h>

namespace zelto::chat_e2e {
namespace {

TEST(E2eErrorText, each_kind_displays_its_own_text) {
  // A suite number shows as four hex digits padded with zeros: 258 is 1 * 256 + 2, so 0x0102, and
  // 16 gives 0x0010. Missing keys print as a bracketed list of quoted names, and an empty list
  // keeps its brackets.
  const struct {
    E2eError error;
    const char* text;
  } cases[] = {
      {E2eError::wrong_key(), "database key is wrong or the file is not a chat-e2e database"},
      {E2eError::storage_failure("migration 1: x"), "storage: migration 1: x"},
      {E2eError::no_randomness("Function not implemented"),
       "storage: no randomness: Function not implemented"},
      {E2eError::database_failure("disk I/O error"), "sqlite: disk I/O error"},
      // The floor's SQLite failures pass into the client as its database failures.
      {base::sqlite::Error{10, "disk I/O error"}, "sqlite: disk I/O error"},
      {E2eError::no_identity(), "this device has no identity yet"},
      {E2eError::identity_exists(), "this device already has an identity"},
      {E2eError::unsupported_suite(16), "unsupported cipher suite 0x0010"},
      {E2eError::unsupported_suite(258), "unsupported cipher suite 0x0102"},
      {E2eError::unsupported_suite(0xffff), "unsupported cipher suite 0xffff"},
      {E2eError::no_such_group(), "unknown group"},
      {E2eError::malformed("account key", "31"), "malformed account key: 31"},
      {E2eError::bad_credential("not chat:"), "bad credential: not chat:"},
      {E2eError::policy_refusal("not a member"), "refused by policy: not a member"},
      {E2eError::mls_failure("InsufficientRandomness"), "mls: InsufficientRandomness"},
      {E2eError::recovery_failure("bad code"), "recovery: bad code"},
      {E2eError::no_pending_commit(), "no pending commit for this group"},
      {E2eError::missing_keys({}), "need the key directory entries of []"},
      {E2eError::missing_keys({"u1", "u2"}), R"(need the key directory entries of ["u1", "u2"])"},
      {E2eError::account_key_changed("u7"), "the account key of u7 changed"},
      {E2eError::own_account_key_mismatch(), "the server lists a different account key for me"},
      {E2eError::wrong_chat(), "the group does not belong to this chat"},
      {E2eError::link_code_mismatch(), "the link code did not match"},
      {E2eError::link_failure("closed"), "link: closed"},
  };
  for (const auto& c : cases) {
    // The rows share one assertion, so the trace tells which of them failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.text(), c.text);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
