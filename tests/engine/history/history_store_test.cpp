// Decrypted messages and their changes landing in a real "state.db": new messages of each kind
// with their search keys, and each change under its rules (the seq guard, a missing or deleted
// target, a body that does not read, no effect), deletions taking the decrypted copies of their
// files along.

#include "core/e2e/history/history_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "chat-e2e/formats/search_key.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/history/target_summary.hpp"
#include "core/store/stored_deletions.hpp"
#include "tests/engine/history/history_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e::history_testing {
namespace {

using chat_e2e::Body;
using core::Content;
using core::testing_support::LogCapture;

chat_e2e::Id16 id16(const Uuid& id) { return id.bytes(); }

// The number runs through the fields to tell files apart: file_ref(1) has upload message(901), a
// key of 1s and size 101. Starting at 900 keeps the upload ids clear of the small message numbers
// the tests use.
chat_e2e::FileRef file_ref(int n, std::string name) {
  chat_e2e::FileRef file;
  file.upload = id16(message(900 + n));
  file.key.fill(static_cast<std::uint8_t>(n));
  file.size = 100 + n;
  file.sha256.fill(0xee);
  file.name = std::move(name);
  file.mime = "image/png";
  return file;
}

// Uses the same 900 + n as file_ref and has to stay in step with it, or the planted copies would
// belong to no file.
std::string copy_name(int n, std::string_view extension) {
  return message(900 + n).to_string() + std::string(extension);
}

class HistoryStore : public HistoryTest {
 protected:
  // Drops what earlier tests logged, so that a check of the log sees this test alone.
  void SetUp() override { LogCapture::get().take(); }

  // One number serves as both seq and changed_seq; a test that needs them apart sets the field
  // afterwards. For a change, the id is that of the message it changes.
  DecryptedItem item(const Uuid& id, Body body, std::int64_t changed_seq,
                     std::string sender = bob_device) {
    return DecryptedItem{chat,
                         id,
                         changed_seq,
                         changed_seq,
                         std::move(sender),
                         "2024-05-01T10:00:00.123456+02:00",
                         std::move(body)};
  }

  // Hands back the bare result for tests that expect an error.
  core::CoreResult<bool> store_item(const DecryptedItem& decrypted) {
    return e2e_store_inbox_messages(account, decrypted);
  }

  // False means that the item was refused or had no effect; an error fails the test.
  bool stored(const DecryptedItem& decrypted) {
    auto result = store_item(decrypted);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : std::string(core::err_code(result.error())));
    return result.ok() && *result;
  }

  void text(int n, std::string words, std::int64_t seq) {
    ASSERT_TRUE(stored(item(message(n), chat_e2e::TextBody{std::move(words), {}, {}}, seq)));
  }

  void poll(int n, std::int64_t seq, bool multi = false) {
    ASSERT_TRUE(
        stored(item(message(n), chat_e2e::PollBody{"Lunch?", {"pizza", "salad"}, multi}, seq)));
  }

  // Makes a row's body unreadable without touching anything else of it.
  void spoil(int n) {
    // The body is JSON cut off after its first key. The cast keeps it a blob, so the row itself
    // still reads and only the parsing of the body fails.
    exec("UPDATE e2e_message SET body = CAST('{\"text\":' AS BLOB) WHERE id = '" +
         message(n).to_string() + "'");
  }

  std::string search_key_of(int n) { return column(message(n), "search_key"); }
};

TEST_F(HistoryStore, a_text_message_is_stored_once_with_its_reply_and_mentions) {
  // Each mention is a user id, a start and a length: "Bob" starts at 6 and is 3 long. Only the ids
  // are stored, in the order of the body.
  chat_e2e::TextBody body{"Hello Bob", id16(message(7)), {{id16(bob), 6, 3}, {id16(carol), 0, 5}}};
  EXPECT_TRUE(stored(item(message(1), body, 5)));
  // A higher seq does not help: a message whose id is stored is not taken again.
  EXPECT_FALSE(stored(item(message(1), body, 6)));

  const auto found = row(message(1));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->conversation_id, chat);
  EXPECT_EQ(found->seq, 5);
  EXPECT_EQ(found->changed_seq, 5);
  EXPECT_EQ(found->sender, bob_device);
  EXPECT_EQ(found->created_at_ms, 1714550400123);
  Content expected;
  expected.text = "Hello Bob";
  expected.reply_to = message(7);
  expected.mentions = {bob, carol};
  EXPECT_EQ(content(message(1)), expected);
  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("Hello Bob"));
  EXPECT_EQ(search("hello").size(), 1u);
}

TEST_F(HistoryStore, the_server_time_becomes_milliseconds_and_a_bad_one_stores_nothing) {
  // The offset is applied first, so 10:00 at +02:00 is 08:00 UTC, and digits past the millisecond
  // are cut: .123456 gives 123. Before 1970 the cut still goes down: the last row is half a
  // millisecond before the epoch and becomes -1, not 0.
  const struct {
    const char* created_at;
    std::int64_t ms;
  } times[] = {
      {"2024-05-01T10:00:00.123456+02:00", 1714550400123},
      {"2024-05-01T08:00:00Z", 1714550400000},
      {"1969-12-31T23:59:59.9995Z", -1},
  };
  int n = 1;
  for (const auto& t : times) {
    DecryptedItem decrypted = item(message(n), chat_e2e::TextBody{"x", {}, {}}, n);
    decrypted.created_at = t.created_at;
    EXPECT_TRUE(stored(decrypted)) << t.created_at;
    EXPECT_EQ(row(message(n))->created_at_ms, t.ms) << t.created_at;
    ++n;
  }

  // The time is checked for a deletion too, and before anything is written: message 1 is there to
  // be deleted and must still be whole afterwards.
  for (Body body : {Body{chat_e2e::TextBody{"x", {}, {}}}, Body{chat_e2e::DeleteBody{}}}) {
    DecryptedItem decrypted = item(message(1), body, 50);
    decrypted.created_at = "yesterday";
    auto result = store_item(decrypted);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(core::err_code(result.error()), core::codes::client_protocol);
    EXPECT_EQ(result.error().message(), "bad time");
  }
  EXPECT_FALSE(row(message(1))->deleted);
}

TEST_F(HistoryStore, a_cleared_chat_takes_no_message_at_or_below_its_position) {
  auto cleared = store.with_connection(me, key, [&](base::sqlite::Db& db) {
    return core::stored_apply_deletions(db, chat, core::ClearedUpTo{10});
  });
  ASSERT_TRUE(cleared.ok());
  DecryptedItem at = item(message(1), chat_e2e::TextBody{"x", {}, {}}, 10);
  DecryptedItem unplaced = item(message(2), chat_e2e::TextBody{"x", {}, {}}, 11);
  // The changed_seq stays 11, past the cleared position, so the refusal shows that the seq is what
  // counts.
  unplaced.seq = 0;
  EXPECT_FALSE(stored(at));
  EXPECT_FALSE(stored(unplaced));
  EXPECT_TRUE(stored(item(message(3), chat_e2e::TextBody{"x", {}, {}}, 11)));
}

TEST_F(HistoryStore, files_are_stored_whole_and_only_real_names_are_searched) {
  chat_e2e::FileRef photo = file_ref(1, "report.pdf");
  photo.width = 640;
  photo.height = 480;
  photo.duration_ms = 1500;
  photo.waveform = std::vector<std::uint8_t>{1, 2, 3};
  // The thumbnail is a full file reference of its own, held by a shared pointer.
  photo.thumb = std::make_shared<const chat_e2e::FileRef>(file_ref(2, "thumb.jpg"));
  // A sticker's file name is made up of the word, an id and the extension. It says nothing a user
  // would search for and is kept out of the search key.
  const std::string sticker = "sticker." + carol.to_string() + ".webp";
  EXPECT_TRUE(
      stored(item(message(1), chat_e2e::FilesBody{{photo}, "hi", id16(message(9)), true}, 5)));
  EXPECT_TRUE(
      stored(item(message(2), chat_e2e::FilesBody{{file_ref(3, sticker)}, "hi", {}, false}, 6)));
  EXPECT_TRUE(stored(
      item(message(3),
           chat_e2e::FilesBody{{file_ref(4, "a.png"), file_ref(5, sticker), file_ref(6, "b.png")},
                               std::nullopt,
                               {},
                               false},
           7)));

  const auto first = content(message(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "hi");
  EXPECT_EQ(first->reply_to, message(9));
  EXPECT_TRUE(first->voice);
  ASSERT_EQ(first->files.size(), 1u);
  const core::StoredFile& file = first->files[0];
  EXPECT_EQ(file.upload, message(901));
  // The fixed arrays of the reference become vectors of 32 bytes; file_ref(1) filled the key with
  // 1s.
  EXPECT_EQ(file.key, std::vector<std::uint8_t>(32, 1));
  EXPECT_EQ(file.sha256, std::vector<std::uint8_t>(32, 0xee));
  EXPECT_EQ(file.size, 101u);
  EXPECT_EQ(file.width, 640u);
  EXPECT_EQ(file.duration_ms, 1500u);
  EXPECT_EQ(file.waveform, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(file.thumb);
  EXPECT_EQ(file.thumb->upload, message(902));
  EXPECT_EQ(file.thumb->name, "thumb.jpg");

  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("hi report.pdf"));
  EXPECT_EQ(search_key_of(2), chat_e2e::search_key_normalise("hi"));
  // The key is the text, then a space and the name for each file. Without a caption the text is
  // empty, so " a.png" and " b.png" leave a space in front; the sticker between them adds nothing.
  EXPECT_EQ(search_key_of(3), chat_e2e::search_key_normalise(" a.png b.png"));
  // A missing caption is stored as an empty text.
  EXPECT_EQ(content(message(3))->text, "");
}

TEST_F(HistoryStore, a_poll_is_stored_without_votes_and_searched_by_question_and_options) {
  poll(1, 5, true);
  Content expected;
  expected.text = "Lunch?";
  // The last member is the list of votes, empty until someone votes.
  expected.poll = core::StoredPoll{{"pizza", "salad"}, true, {}};
  EXPECT_EQ(content(message(1)), expected);
  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("Lunch? pizza salad"));
}

TEST_F(HistoryStore, an_edit_replaces_the_text_and_its_search_key_once_past_the_rows_seq) {
  ASSERT_TRUE(
      stored(item(message(1), chat_e2e::FilesBody{{file_ref(1, "report.pdf")}, "hi", {}}, 5)));
  const Body edit = chat_e2e::EditBody{id16(message(1)), "bye"};
  // The row stands at 5, so an edit numbered 5 is refused. The one at 6 lands, and a second one at
  // 6 is then too late.
  EXPECT_FALSE(stored(item(message(1), edit, 5)));
  DecryptedItem later = item(message(1), edit, 6);
  later.created_at = "2024-05-01T08:01:00.5+00:00";
  EXPECT_TRUE(stored(later));
  EXPECT_FALSE(stored(item(message(1), chat_e2e::EditBody{id16(message(1)), "stale"}, 6)));

  const auto edited = content(message(1));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->text, "bye");
  EXPECT_EQ(edited->edited_at, "2024-05-01T08:01:00.5+00:00");  // as received
  // The edit changes the caption and leaves the files in place.
  EXPECT_EQ(edited->files.size(), 1u);
  EXPECT_EQ(row(message(1))->changed_seq, 6);
  // The new search key comes from the new text alone. The file is still attached, but its name is
  // no longer found.
  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("bye"));
  EXPECT_TRUE(search("report").empty());
}

TEST_F(HistoryStore, a_change_without_a_readable_target_changes_nothing) {
  text(1, "hello", 5);
  text(2, "hello", 6);
  ASSERT_TRUE(stored(item(message(2), chat_e2e::DeleteBody{id16(message(2))}, 7)));
  // Holds the link that the preview below names, so the preview is not refused for want of a link.
  text(3, "see https://a.example/", 8);
  spoil(3);
  // The log must start empty here, since the check after the loop looks for the line that the
  // unreadable row causes.
  LogCapture::get().take();

  const Body changes[] = {
      chat_e2e::EditBody{{}, "x"},
      chat_e2e::ReactBody{{}, "👍", true},
      chat_e2e::VoteBody{{}, {0}},
      chat_e2e::LinkPreviewBody{{}, "https://a.example/"},
  };
  for (const Body& change : changes) {
    // The index in the variant tells which kind of change failed.
    SCOPED_TRACE(change.index());
    for (int target : {2, 3, 4}) {  // deleted, unreadable, absent
      // The number 100 is past each row's own, so it is the state of the target that refuses the
      // change, not the seq guard.
      EXPECT_FALSE(stored(item(message(target), change, 100))) << target;
    }
  }
  const std::string logged = LogCapture::get().take();
  EXPECT_NE(logged.find("a local message did not parse"), std::string::npos) << logged;
  // A refused change must not move the row's number either.
  EXPECT_EQ(row(message(3))->changed_seq, 8);
  // A change to an absent message leaves no row behind.
  EXPECT_FALSE(row(message(4)));
  EXPECT_EQ(content(message(1))->text, "hello");
}

TEST_F(HistoryStore, a_deletion_is_final_and_takes_the_copies_of_its_files_along) {
  // The photo is upload 901 with thumbnail 902, and "b" is 903; the copy of 904 belongs to no file
  // of the message. Both copies of 901 go, with and without an extension, and so does 903. The
  // thumbnail's copy and 904 stay.
  chat_e2e::FileRef photo = file_ref(1, "photo.png");
  photo.thumb = std::make_shared<const chat_e2e::FileRef>(file_ref(2, "thumb.jpg"));
  ASSERT_TRUE(stored(item(message(1), chat_e2e::FilesBody{{photo, file_ref(3, "b")}, "x", {}}, 5)));
  for (const std::string& name : {copy_name(1, ".png"), copy_name(1, ""), copy_name(2, ".jpg"),
                                  copy_name(3, ""), copy_name(4, ".png")}) {
    put_file(name);
  }

  // A deletion has no seq guard.
  EXPECT_TRUE(stored(item(message(1), chat_e2e::DeleteBody{id16(message(1))}, 1)));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(files_dir())) {
    left.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{copy_name(2, ".jpg"), copy_name(4, ".png")}));

  const auto deleted = row(message(1));
  EXPECT_TRUE(deleted->deleted);
  EXPECT_FALSE(deleted->body);
  EXPECT_EQ(search_key_of(1), "");
  // Once deleted, the row takes neither a second deletion nor an edit, though both carry higher
  // numbers.
  EXPECT_FALSE(stored(item(message(1), chat_e2e::DeleteBody{id16(message(1))}, 9)));
  EXPECT_FALSE(stored(item(message(1), chat_e2e::EditBody{id16(message(1)), "back"}, 10)));
  EXPECT_FALSE(row(message(1))->body);

  // Deleting a message that is not stored is no error and touches no files.
  EXPECT_FALSE(stored(item(message(5), chat_e2e::DeleteBody{id16(message(5))}, 11)));
  EXPECT_EQ(std::distance(fs::directory_iterator(files_dir()), fs::directory_iterator()), 2);
}

TEST_F(HistoryStore, a_row_whose_body_does_not_read_is_still_deleted) {
  ASSERT_TRUE(stored(item(message(1), chat_e2e::FilesBody{{file_ref(1, "a.png")}, "x", {}}, 5)));
  put_file(copy_name(1, ".png"));
  // A deletion needs the row and not its content, so an unreadable body must not keep the message
  // from being deleted.
  spoil(1);
  EXPECT_TRUE(stored(item(message(1), chat_e2e::DeleteBody{id16(message(1))}, 6)));
  EXPECT_TRUE(row(message(1))->deleted);
  EXPECT_TRUE(fs::exists(files_dir() / copy_name(1, ".png")));  // its files could not be told
}

TEST_F(HistoryStore, reactions_keep_first_use_order_and_change_only_what_they_name) {
  text(1, "hello", 5);
  // The sender is a full device address, while the stored reaction names just the user in it.
  const auto react = [&](const std::string& sender, std::string emoji, bool on, std::int64_t seq) {
    return stored(
        item(message(1), chat_e2e::ReactBody{id16(message(1)), std::move(emoji), on}, seq, sender));
  };
  EXPECT_TRUE(react(bob_device, "👍", true, 6));
  // Repeating a reaction has no effect and counts as no change, and so does taking back one that
  // was not given.
  EXPECT_FALSE(react(bob_device, "👍", true, 7));
  EXPECT_TRUE(react(carol_device, "🎉", true, 8));
  EXPECT_TRUE(react(carol_device, "👍", true, 9));
  EXPECT_FALSE(react(carol_device, "❤", false, 10));
  EXPECT_FALSE(react(bob_device, "👍", false, 9));  // not past the row's seq
  // The order is that of each emoji's first use: the thumb came at 6 and the party at 8, so
  // Carol's thumb at 9 joins the first entry and starts no new one.
  EXPECT_EQ(content(message(1))->reactions,
            (std::vector<core::ReactionEntry>{{"👍", {bob, carol}}, {"🎉", {carol}}}));

  EXPECT_TRUE(react(bob_device, "👍", false, 11));
  // Carol was the last user of this emoji, so its entry goes as a whole instead of staying with an
  // empty list.
  EXPECT_TRUE(react(carol_device, "👍", false, 12));
  EXPECT_EQ(content(message(1))->reactions, (std::vector<core::ReactionEntry>{{"🎉", {carol}}}));
  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("hello"));
  EXPECT_EQ(row(message(1))->changed_seq, 12);

  // "bob" is not of the form that holds a user id, so there is nobody to credit. That is an error,
  // unlike a change that is merely refused.
  auto unknown_sender =
      store_item(item(message(1), chat_e2e::ReactBody{id16(message(1)), "👍", true}, 13, "bob"));
  ASSERT_FALSE(unknown_sender.ok());
  EXPECT_EQ(core::err_code(unknown_sender.error()), core::codes::e2e_local);
}

TEST_F(HistoryStore, votes_are_kept_per_user_in_first_vote_order) {
  poll(1, 5, true);
  text(2, "not a poll", 6);
  const auto vote = [&](const std::string& sender, std::vector<std::uint8_t> choices,
                        std::int64_t seq, int target = 1) {
    return stored(item(message(target),
                       chat_e2e::VoteBody{id16(message(target)), std::move(choices)}, seq, sender));
  };
  // An empty vote withdraws one, and Bob has none yet, so nothing changes.
  EXPECT_FALSE(vote(bob_device, {}, 7));
  EXPECT_TRUE(vote(bob_device, {1}, 8));
  EXPECT_TRUE(vote(carol_device, {0, 1}, 9));
  EXPECT_FALSE(vote(carol_device, {0, 1}, 10));
  // Replaces Bob's earlier {1} and does not add to it. He keeps his place before Carol, because
  // the order is that of the first vote.
  EXPECT_TRUE(vote(bob_device, {0}, 11));
  // Bob's vote has just moved the row to 11, so another change numbered 11 is refused.
  EXPECT_FALSE(vote(carol_device, {1}, 11));
  EXPECT_EQ(content(message(1))->poll->votes,
            (std::vector<core::PollVote>{{bob, {0}}, {carol, {0, 1}}}));
  // Now the empty vote has something to withdraw, and Bob's entry is removed.
  EXPECT_TRUE(vote(bob_device, {}, 12));
  EXPECT_EQ(content(message(1))->poll->votes, (std::vector<core::PollVote>{{carol, {0, 1}}}));
  // Message 2 stands at 6, so 13 passes the guard; it is refused because a text has no poll.
  EXPECT_FALSE(vote(bob_device, {0}, 13, 2));
  EXPECT_EQ(search_key_of(1), chat_e2e::search_key_normalise("Lunch? pizza salad"));
}

TEST_F(HistoryStore, a_preview_attaches_only_to_the_first_link_of_a_plain_text) {
  // Two links, so that a preview of the second one can be told from a preview of the first.
  text(1, "look at https://a.example/page?q=1 and www.b.example", 5);
  text(2, "see https://a.example/", 6);
  poll(3, 7);
  ASSERT_TRUE(stored(
      item(message(4), chat_e2e::FilesBody{{file_ref(1, "a.png")}, "https://a.example/", {}}, 8)));
  const auto preview = [&](int target, std::string url, std::int64_t seq) {
    chat_e2e::LinkPreviewBody body{id16(message(target)),
                                   std::move(url),
                                   "Title",
                                   "About",
                                   "Site",
                                   std::vector<std::uint8_t>{9},
                                   320,
                                   200};
    return stored(item(message(target), body, seq));
  };
  // The first of three refusals: the second link of the text, then the right link with a capital
  // letter in its host, since the address must match exactly, then a number not past the row's 5.
  EXPECT_FALSE(preview(1, "https://www.b.example/", 9));
  EXPECT_FALSE(preview(1, "https://A.example/page?q=1", 9));
  EXPECT_FALSE(preview(1, "https://a.example/page?q=1", 5));
  EXPECT_TRUE(preview(1, "https://a.example/page?q=1", 10));
  EXPECT_FALSE(preview(1, "https://a.example/page?q=1", 11));  // one preview only
  // A poll has no link to match. The file message has the very link as its caption and is refused
  // too, because it is not a plain text.
  EXPECT_FALSE(preview(3, "https://a.example/", 12));
  EXPECT_FALSE(preview(4, "https://a.example/", 12));
  EXPECT_EQ(content(message(1))->link_preview,
            (core::StoredPreview{"https://a.example/page?q=1", "Title", "About", "Site",
                                 std::vector<std::uint8_t>{9}, 320, 200}));
  // The same address attaches to a plain text, so it was the kind of message that stopped the two
  // refusals above.
  EXPECT_TRUE(preview(2, "https://a.example/", 13));
}

TEST_F(HistoryStore, the_senders_own_copy_of_a_change_is_applied_before_a_change_it_came_after) {
  text(1, "hello", 5);
  DecryptedItem own = item(message(1), chat_e2e::ReactBody{id16(message(1)), "👍", true}, 20,
                           "chat:" + me.to_string() + ":dddddddd-0000-4000-8000-0000000000a1");
  // With this flag the seq guard is skipped and the row's number is left alone: the reaction
  // carries 20, yet the row stays at 5. Otherwise the 19 below would be refused.
  own.own_copy = true;
  EXPECT_TRUE(stored(own));
  EXPECT_EQ(row(message(1))->changed_seq, 5);
  // Bob's reaction, numbered before the own one but read only now, still lands.
  EXPECT_TRUE(stored(item(message(1), chat_e2e::ReactBody{id16(message(1)), "👍", true}, 19)));
  // Users stand in the order their reactions were applied, not in the order of their numbers.
  EXPECT_EQ(content(message(1))->reactions, (std::vector<core::ReactionEntry>{{"👍", {me, bob}}}));
}

TEST_F(HistoryStore, a_store_that_cannot_open_answers_e2e_local_with_its_warning) {
  const fs::path not_a_folder = folder.path() / "plain-file";
  std::ofstream(not_a_folder) << "x";
  // The path is a file, so no database can be opened below it. Making the store does not report
  // this; the error comes with the first call.
  core::LocalStore broken(not_a_folder);
  const HistoryAccount elsewhere{broken, me, key};
  LogCapture::get().take();
  // A new message, a deletion and an edit, as each kind must report the failed store as an error
  // and not as a plain "not stored".
  for (Body body : {Body{chat_e2e::TextBody{"x", {}, {}}}, Body{chat_e2e::DeleteBody{}},
                    Body{chat_e2e::EditBody{{}, "x"}}}) {
    auto result = e2e_store_inbox_messages(elsewhere, item(message(1), body, 5));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(core::err_code(result.error()), core::codes::e2e_local);
  }
  EXPECT_NE(LogCapture::get().take().find("e2e local database"), std::string::npos);
}

TEST_F(HistoryStore, the_target_summary_tells_the_policy_what_the_row_holds) {
  poll(1, 5, true);
  text(2, "hi", 6);
  text(3, "gone", 7);
  ASSERT_TRUE(stored(item(message(3), chat_e2e::DeleteBody{id16(message(3))}, 8)));
  text(4, "spoilt", 9);
  spoil(4);
  LogCapture::get().take();

  // The second argument is the chat the change came from; it is compared with the row's own chat.
  const TargetSummary poll_here = e2e_target_summary(*row(message(1)), chat);
  // The poll has two options and allows several choices; the last two values are the deleted mark
  // and whether the chat is the same.
  EXPECT_EQ(poll_here,
            (TargetSummary{bob_device, TargetSummary::Poll{2, true}, 1714550400123, false, true}));
  const auto policy = e2e_policy_target(poll_here);
  EXPECT_EQ(policy.poll, chat_e2e::PolicyTarget::Poll::multi);
  EXPECT_EQ(policy.options, 2u);
  EXPECT_EQ(policy.at, 1714550400123u);
  EXPECT_TRUE(policy.same_chat);

  // The same kind of row seen from another chat: all else is filled in, and just the last flag
  // turns false.
  EXPECT_EQ(e2e_target_summary(*row(message(2)), other_chat),
            (TargetSummary{bob_device, std::nullopt, 1714550400123, false, false}));
  EXPECT_EQ(e2e_policy_target(e2e_target_summary(*row(message(2)), chat)).poll,
            chat_e2e::PolicyTarget::Poll::none);
  // A deleted row has no body, so there is no poll to report, but the summary is still made.
  const TargetSummary deleted = e2e_target_summary(*row(message(3)), chat);
  EXPECT_TRUE(deleted.deleted);
  EXPECT_FALSE(deleted.poll);
  // An unreadable body counts as having no poll and, unlike a change to such a row, writes no log
  // line.
  EXPECT_FALSE(e2e_target_summary(*row(message(4)), chat).poll);
  EXPECT_EQ(LogCapture::get().take(), "");
}

}  // namespace
}  // namespace zelto::e2e::history_testing
