// The engine's errors as the page sees them, with the warnings that keep their detail, and the
// lookup of a group's chat.

#include "core/e2e/engine_errors.hpp"
#include "core/e2e/group_chat_lookup.hpp"
#include "core/e2e/seen_seqs.hpp"
#include "tests/chat-e2e/client/state_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using chat_e2e::E2eError;
using core::testing_support::LogCapture;

TEST(EngineErrors, four_conditions_keep_their_code_and_the_rest_is_local) {
  struct Case {
    E2eError error;
    std::string_view code;
    std::string log;  // empty: no line
  };
  // The first two cases keep their code and write nothing; the next two keep their code and also
  // warn. The others all become `e2e.local`, so what went wrong is found only in the log.
  const Case cases[] = {
      {E2eError::missing_keys({"u1", "u2", "u3"}), "e2e.need_keys", ""},
      {E2eError::account_key_changed("u1"), "e2e.key_changed", ""},
      {E2eError::own_account_key_mismatch(), "e2e.own_key_mismatch",
       "WARN e2e: the server lists an account key for me that is not mine\n"},
      {E2eError::wrong_chat(), "e2e.group_mismatch",
       "WARN e2e: the server offered a group that is not this chat's\n"},
      {E2eError::wrong_key(), "e2e.local", "error=\"database key is wrong"},
      {E2eError::database_failure("disk I/O error"), "e2e.local",
       "WARN e2e: e2e error=\"sqlite: disk I/O error\""},
      {E2eError::no_pending_commit(), "e2e.local", "error=\"no pending commit for this group\""},
  };
  LogCapture& log = LogCapture::every_level();
  ASSERT_TRUE(log.installed());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.text());
    // Empties the capture, so that lines from an earlier case are not counted for this one.
    log.take();
    const core::CoreError converted = e2e_error_to_core(c.error);
    EXPECT_TRUE(converted.is<core::CoreError::Coded>());
    EXPECT_EQ(core::err_code(converted), c.code);
    const std::string lines = log.take();
    // An empty fragment is found in any text, so the cases that must stay silent need an exact
    // comparison of their own.
    if (c.log.empty()) {
      EXPECT_EQ(lines, "");
    } else {
      EXPECT_NE(lines.find(c.log), std::string::npos) << lines;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    }
  }

  log.take();
  // A failure of the local history store gets the same code as the engine's own database, but its
  // log line names the local database.
  const core::CoreError local =
      e2e_local_db_error({core::LocalStoreError::Kind::sqlite, "local database: busy"});
  EXPECT_EQ(core::err_code(local), "e2e.local");
  EXPECT_NE(log.take().find("WARN e2e: e2e local database error=\"local database: busy\""),
            std::string::npos);
}

class GroupChatLookupTest : public chat_e2e::StateFolderTest {};

TEST_F(GroupChatLookupTest, a_group_names_its_chat_only_with_a_uuid) {
  chat_e2e::E2eClient client = open_client();
  const std::string chat = "22222222-2222-4222-8222-222222222222";
  // Written by SQL directly, so that a chat text which is no uuid can be in the table.
  ASSERT_TRUE(client.conn
                  .exec("INSERT INTO e2e_chat(group_id, chat) VALUES (x'01', '" + chat +
                        "'), (x'02', 'not a chat id')")
                  .ok());
  const crypto::Bytes bound{1}, broken{2}, unbound{3};
  EXPECT_EQ(e2e_chat_of_group(client, bound).value(), core::Uuid::parse(chat));
  // A chat that cannot be parsed and a group without a row give the same answer: success with no
  // chat.
  EXPECT_EQ(e2e_chat_of_group(client, broken).value(), std::nullopt);
  EXPECT_EQ(e2e_chat_of_group(client, unbound).value(), std::nullopt);

  LogCapture& log = LogCapture::every_level();
  log.take();
  // Without its table the query itself fails, which must come back as an error and not as "no
  // chat".
  ASSERT_TRUE(client.conn.exec("DROP TABLE e2e_chat").ok());
  auto failed = e2e_chat_of_group(client, bound);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "e2e.local");
  EXPECT_NE(log.take().find("WARN e2e: e2e error=\"sqlite:"), std::string::npos);
}

TEST(SeenSeqs, a_watermark_and_at_most_256_further_seqs) {
  SeenSeqs seen;
  const core::Uuid chat = *core::Uuid::parse("22222222-2222-4222-8222-222222222222");
  const core::Uuid other = *core::Uuid::parse("33333333-3333-4333-8333-333333333333");
  // Adds 1001 to 1300, which is 44 more than the 256 kept. The lowest, 1001 to 1044, are dropped
  // and count as unseen again, so 1045 is the lowest still known.
  for (std::int64_t seq = 1; seq <= 300; ++seq) seen.add(chat, 1000 + seq);
  EXPECT_FALSE(seen.seen(chat, 1044));
  EXPECT_TRUE(seen.seen(chat, 1045));
  EXPECT_TRUE(seen.seen(chat, 1300));
  EXPECT_FALSE(seen.seen(other, 1300));

  // Everything up to the watermark counts as seen, even 5, which was never added, and 1044, which
  // had been dropped.
  seen.raise_watermark(chat, 1100);
  EXPECT_TRUE(seen.seen(chat, 5));
  EXPECT_TRUE(seen.seen(chat, 1100));
  // A lower seq leaves the watermark where it was.
  seen.raise_watermark(chat, 7);
  EXPECT_TRUE(seen.seen(chat, 1099));
  EXPECT_FALSE(seen.seen(chat, 1301));
  seen.clear();
  EXPECT_TRUE(seen.empty());
  // Only the watermark made 5 seen, so this shows that clearing removes watermarks as well as
  // single seqs.
  EXPECT_FALSE(seen.seen(chat, 5));
}

}  // namespace
}  // namespace zelto::e2e
