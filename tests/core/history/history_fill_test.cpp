// A server message of an encrypted chat filled from the account's real stored history: what the
// content gives it, what stays the server's, deletions applied on the way, and the reply
// preview of an answer to an encrypted message.

#include <gtest/gtest.h>

#include <limits>

#include "core/store/history_message.hpp"
#include "tests/core/history/history_fill_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core::history_testing {
namespace {

using testing_support::LogCapture;

Content text(std::string body) {
  Content c;
  c.text = std::move(body);
  return c;
}

// Server and content disagree on purpose where both have a value, so each check shows which side
// wins.
TEST_F(HistoryFillTest, a_text_body_gives_the_message_its_text_mentions_reactions_and_preview) {
  Content c = text("see https://example.org");
  c.mentions = {me};
  c.reply_to = message_id(9);
  c.edited_at = "2025-03-01T11:00:00Z";
  c.reactions = {{"👍", {me, bob}}};
  // Has image bytes and a width but no height, so has_image must come from the bytes and a missing
  // measure must stay missing.
  c.link_preview = StoredPreview{"https://example.org",           "Title", std::nullopt, "Site",
                                 std::vector<std::uint8_t>{1, 2}, 640,     std::nullopt};
  put(1, bob, c);
  Message server = listed(1, bob);
  server.mentions = {bob};
  server.editable_until = "2025-03-01T10:30:00Z";

  const Message m = filled(server);

  EXPECT_EQ(m.kind, MessageKind::text);
  EXPECT_EQ(m.body, "see https://example.org");
  EXPECT_EQ(m.mentions, std::vector<Uuid>{me}) << "the content's mentions replace the server's";
  EXPECT_EQ(m.reply_to_id, message_id(9));
  EXPECT_EQ(m.edited_at, "2025-03-01T11:00:00Z");
  ASSERT_EQ(m.reactions.size(), 1u);
  // The count is worked out from the list of users: me and bob make 2.
  EXPECT_EQ(m.reactions[0], (Reaction{"👍", 2, {me, bob}}));
  ASSERT_TRUE(m.link_preview);
  // A stored preview has no id of its own in the result, so it goes by the id of its message.
  EXPECT_EQ(m.link_preview->id, message_id(1));
  EXPECT_TRUE(m.link_preview->has_image);
  EXPECT_EQ(m.link_preview->image_width, 640);
  EXPECT_FALSE(m.link_preview->image_height);
  EXPECT_EQ(m.editable_until, "2025-03-01T10:30:00Z") << "another sender's: the server's stays";
  EXPECT_FALSE(m.poll);
}

// A row is used only if its chat and sender match what the server listed; otherwise the message
// must come back unchanged. A mismatch is also logged, while a missing row or a body that does not
// read brings no such warning.
TEST_F(HistoryFillTest, rows_that_do_not_belong_or_do_not_read_leave_the_message_as_listed) {
  put(1, bob, text("bob's"));
  put(2, bob, text("elsewhere"), 1, 0, other_chat);
  put_raw_body(3, "{\"text\":null}");
  // Empties the log, so that the first case is judged by its own lines alone.
  LogCapture::get().take();

  struct Case {
    const char* what;
    Message listed;
    bool warned;
  };
  const Case cases[] = {
      {"no row", listed(7, bob), false},
      {"the row names another sender", listed(1, me), true},
      {"the row is in another chat", listed(2, bob), true},
      {"the body does not read", listed(3, bob), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole message, so even a half-applied fill would be noticed.
    EXPECT_EQ(filled(c.listed), c.listed);
    // Taken in each round, whether or not it is checked, to keep one case's warning out of the
    // next.
    const std::string log = LogCapture::get().take();
    if (LogCapture::get().installed()) {
      EXPECT_EQ(log.find("the server lists an encrypted message under another sender") !=
                    std::string::npos,
                c.warned);
    }
  }
}

// The identity must match its written form exactly. The bad ones lack the device, use capitals in
// the device or user id, leave out the hyphens or have another prefix. Several would pass a
// lenient UUID parser, yet they must name no sender.
TEST_F(HistoryFillTest, a_sender_identity_not_in_its_written_form_names_nobody) {
  EXPECT_EQ(store_sender_user(device_of(bob)), bob);
  for (const std::string& bad : std::vector<std::string>{
           "chat:" + bob.to_string(),
           "chat:" + bob.to_string() + ":DDDDDDDD-0000-4000-8000-0000000000D1",
           "chat:B0B00000-0000-4000-8000-000000000002:dddddddd-0000-4000-8000-0000000000d1",
           "chat:b0b00000000040008000000000000002:dddddddd-0000-4000-8000-0000000000d1",
           "user:" + bob.to_string() + ":dddddddd-0000-4000-8000-0000000000d1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(store_sender_user(bad));
    StoredMessage stored{message_id(1), chat, 1, bad, 0, std::nullopt, false, 0};
    // Without a sender the row cannot become a message at all, rather than one with an empty
    // sender.
    EXPECT_FALSE(store_row_to_message(stored));
  }
}

TEST_F(HistoryFillTest, files_make_a_ready_encrypted_attachment_each) {
  Content c = text("");
  StoredFile voice = stored_file(1, "note.ogg", "audio/ogg");
  // Above the 32-bit limit of 2,147,483,647, so the attachment's duration must be capped there
  // instead of wrapping.
  voice.duration_ms = 5'000'000'000;
  voice.width = 7;
  c.files = {voice, stored_file(2, "b.pdf")};
  // The flag belongs to the content as a whole: the message and both attachments become voice,
  // even the one whose type is application/pdf.
  c.voice = true;
  put(1, bob, c);

  const Message m = filled(listed(1, bob));

  EXPECT_EQ(m.kind, MessageKind::voice);
  EXPECT_EQ(m.body, "") << "an empty text is a present, empty body";
  ASSERT_EQ(m.attachments.size(), 2u);
  const Attachment& a = m.attachments[0];
  EXPECT_EQ(a.id, upload_id(1));
  EXPECT_EQ(a.kind, AttachmentKind::voice);
  EXPECT_EQ(m.attachments[1].kind, AttachmentKind::voice);
  EXPECT_EQ(a.filename, "note.ogg");
  EXPECT_EQ(a.content_type, "audio/ogg");
  EXPECT_EQ(a.size_bytes, 1234);
  EXPECT_EQ(a.duration_ms, 2'147'483'647) << "capped";
  EXPECT_EQ(a.status, AttachmentStatus::ready);
  EXPECT_TRUE(a.encrypted);
  EXPECT_EQ(a.sha256, "00abff");
  EXPECT_EQ(a.width, 7);
  EXPECT_FALSE(a.has_thumb);
  EXPECT_EQ(a.created_at, "2025-03-01T10:00:00Z");
  // The single attachment field repeats the first entry of the list.
  EXPECT_EQ(m.attachment, m.attachments[0]);
}

TEST_F(HistoryFillTest, the_own_edit_window_runs_from_the_stored_time_unless_a_poll_is_there) {
  put(1, me, text("mine"));
  Content poll = text("lunch?");
  poll.poll = StoredPoll{{"a", "b"}, false, {}};
  put(2, me, poll);
  put(3, bob, text("theirs"));

  // The row was stored at time 0, and the window is 30 minutes, which gives 00:30 in 1970.
  // Counting from the server's created time would give 10:30 in 2025.
  EXPECT_EQ(filled(listed(1, me)).editable_until, "1970-01-01T00:30:00Z");
  Message with_poll = listed(2, me);
  with_poll.editable_until = "server";
  // With a poll no window is worked out, so the server's value stays, even for the person's own
  // message.
  EXPECT_EQ(filled(with_poll).editable_until, "server");
  EXPECT_FALSE(filled(listed(3, bob)).editable_until);
}

TEST_F(HistoryFillTest, a_poll_counts_its_voters_per_option_and_the_viewers_choices) {
  Content c = text("lunch?");
  // Votes are zero-based option numbers: me chose 1, bob chose 0 and 1. So soup has bob and salad
  // has both. There are three choices but two voters, as a person counts once.
  c.poll = StoredPoll{{"soup", "salad"}, true, {{me, {1}}, {bob, {0, 1}}}};
  put(1, bob, c);

  const Message m = filled(listed(1, bob));

  ASSERT_TRUE(m.poll);
  EXPECT_EQ(m.poll->question, "lunch?");
  ASSERT_EQ(m.poll->options.size(), 2u);
  EXPECT_EQ(m.poll->options[0], (PollOption{"soup", {bob}}));
  EXPECT_EQ(m.poll->options[1], (PollOption{"salad", {me, bob}}));
  // The viewer is the owner of the store, here me.
  EXPECT_EQ(m.poll->my_choices, std::vector<std::uint8_t>{1});
  EXPECT_EQ(m.poll->voters, 2u);
  EXPECT_TRUE(m.poll->multi);
}

// The deletion is known only from the local row, as the server's record has no deleted_at. The
// fill must then clear the reactions the server sent but leave its attachments alone.
TEST_F(HistoryFillTest, a_deleted_row_shows_the_message_deleted_with_the_servers_files) {
  put(1, bob, text("gone"));
  ASSERT_TRUE(*store_mark_deleted(store, me, key, message_id(1)));
  Message server = listed(1, bob);
  server.reactions = {Reaction{"x", 1, {bob}}};
  server.attachments = {Attachment{}};

  const Message m = filled(server);

  EXPECT_EQ(m.kind, MessageKind::text);
  EXPECT_FALSE(m.body);
  EXPECT_TRUE(m.reactions.empty());
  EXPECT_EQ(m.deleted_at, "2025-03-01T10:00:00Z") << "the created time when the server gave none";
  EXPECT_EQ(m.attachments.size(), 1u) << "as the server sent them";
}

// The first fill finds a live row and a server deletion, so it removes the local copies and then
// keeps the row without a body. That row is what lets the second fill know the work is done.
TEST_F(HistoryFillTest, a_deletion_from_the_server_removes_the_copies_once_and_leaves_a_tombstone) {
  Content c = text("with files");
  c.files = {stored_file(1, "a.pdf")};
  put(1, bob, c);
  // The copies are found by upload id, with or without an extension. The file of upload 2 is not
  // named by the content and must survive.
  put_file(upload_id(1).to_string() + ".pdf");
  put_file(upload_id(1).to_string());
  put_file(upload_id(2).to_string() + ".png");
  Message server = listed(1, bob);
  server.deleted_at = "2025-03-02T00:00:00Z";

  const Message m = filled(server);

  EXPECT_EQ(m.deleted_at, "2025-03-02T00:00:00Z");
  EXPECT_FALSE(m.body);
  EXPECT_FALSE(fs::exists(files_dir() / (upload_id(1).to_string() + ".pdf")));
  EXPECT_FALSE(fs::exists(files_dir() / upload_id(1).to_string()));
  EXPECT_TRUE(fs::exists(files_dir() / (upload_id(2).to_string() + ".png")));
  const auto tombstone = row(1);
  ASSERT_TRUE(tombstone);
  EXPECT_TRUE(tombstone->deleted);
  EXPECT_FALSE(tombstone->body);

  // Puts back a file under the same upload id that a second search would remove, to prove that no
  // second search takes place.
  put_file(upload_id(1).to_string() + ".again");
  EXPECT_EQ(filled(server), m);
  EXPECT_TRUE(fs::exists(files_dir() / (upload_id(1).to_string() + ".again")))
      << "the row was deleted already: its files are not looked for again";
}

TEST_F(HistoryFillTest, the_preview_of_an_answer_to_an_encrypted_message_takes_its_content) {
  // 200 characters, cut to a snippet of 120. As the first 150 are a, a snippet with any b in it
  // would show a wrong cut.
  put(1, bob, text(std::string(150, 'a') + std::string(50, 'b')));
  Content poll = text("lunch?");
  poll.poll = StoredPoll{{"a"}, false, {}};
  put(2, bob, poll);
  Content file_only = text("");
  file_only.files = {stored_file(1, "report.pdf")};
  put(3, bob, file_only);
  put(4, bob, text("gone"));
  ASSERT_TRUE(*store_mark_deleted(store, me, key, message_id(4)));
  put(5, me, text("mine"));

  struct Case {
    int target;
    Uuid sender;
    MessageKind kind;
    std::optional<std::string> snippet;
    bool deleted;
  };
  // A live row by the named sender sets kind and snippet: text, a poll's question behind a marker,
  // or a file's name. A deleted row sets only the deleted flag. Row 5 is by me while the preview
  // names bob, so it is left alone like the missing row 6.
  const Case cases[] = {
      {1, bob, MessageKind::text, std::string(120, 'a'), false},
      {2, bob, MessageKind::text, "\xF0\x9F\x93\x8A lunch?", false},
      {3, bob, MessageKind::file, "report.pdf", false},
      {4, bob, MessageKind::encrypted, "kept", true},
      {5, bob, MessageKind::encrypted, "kept", false},  // another sender than the row's
      {6, bob, MessageKind::encrypted, "kept", false},  // no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Message answer;
    answer.id = message_id(100);
    answer.conversation_id = chat;
    // The answer is plain and has no row of its own, so whatever changes comes from filling its
    // reply preview.
    answer.kind = MessageKind::text;
    answer.reply_to =
        ReplyPreview{message_id(c.target), 1, c.sender, MessageKind::encrypted, "kept", false};
    const Message m = filled(answer);
    ASSERT_TRUE(m.reply_to);
    EXPECT_EQ(m.reply_to->kind, c.kind);
    EXPECT_EQ(m.reply_to->snippet, c.snippet);
    EXPECT_EQ(m.reply_to->deleted, c.deleted);
    EXPECT_EQ(m.kind, MessageKind::text) << "the answer itself is plain";
  }
}

TEST(HistoryMessage, times_are_written_in_utc_with_only_the_fraction_there_is) {
  // Time before 1970 must round down: -1 becomes the last second of 1969 with .999, not a negative
  // fraction. Trailing zeros go, so 100 ms is written .1. The range with a written form runs from
  // year 0000 to 9999, and both edges are tested. The last two inputs are the ends of the 64-bit
  // range, where careless arithmetic would overflow.
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {123, "1970-01-01T00:00:00.123Z"},
      {100, "1970-01-01T00:00:00.1Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {1'740'823'200'000, "2025-03-01T10:00:00Z"},
      {253'402'300'800'000, ""},  // the year 10000
      {-62'167'219'200'000, "0000-01-01T00:00:00Z"},
      {-62'167'219'200'001, ""},
      {std::numeric_limits<std::int64_t>::min(), ""},
      {std::numeric_limits<std::int64_t>::max(), ""},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(rfc3339_from_ms(ms), text) << ms;
}

// Turning a row into a message does not open its content: the kind stays encrypted and the stored
// text does not appear. Comparing with a full expected message catches any further field being
// set.
TEST_F(HistoryFillTest, a_stored_row_becomes_a_bare_encrypted_message) {
  // The 500 ms at the end of the stored time must come out as .5 in created_at.
  put(1, bob, text("hi"), 4, 1'740'823'200'500);
  const std::optional<Message> m = store_row_to_message(*row(1));
  ASSERT_TRUE(m);
  Message expected;
  expected.id = message_id(1);
  expected.conversation_id = chat;
  expected.seq = 4;
  expected.sender_id = bob;
  expected.kind = MessageKind::encrypted;
  expected.created_at = "2025-03-01T10:00:00.5Z";
  EXPECT_EQ(*m, expected);
}

}  // namespace
}  // namespace zelto::core::history_testing
