// The decrypted copies of encrypted files: their folder, kept to this user, and names; which
// uploads have one; a stored file back into a file reference; a stored preview's picture; and
// the encrypted-file code's errors.

#include "core/e2e/history/e2e_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/error_codes.hpp"
#include "core/e2e/history/file_errors.hpp"
#include "core/e2e/history/history_store.hpp"
#include "core/e2e/history/stored_file_ref.hpp"
#include "core/store/message_files.hpp"
#include "tests/engine/history/history_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e::history_testing {
namespace {

using core::testing_support::LogCapture;

// The two ids differ in their last digit alone, so code that matched less than the whole id would
// mix up their copies.
const Uuid upload = uuid("f11e0000-0000-4000-8000-000000000001");
const Uuid other_upload = uuid("f11e0000-0000-4000-8000-000000000002");

class E2eFiles : public HistoryTest {};

// The sender's name gives no more than the extension; the rest is the upload id. The extension is
// what follows the last dot of the last path part, with its case kept, so "archive.tar.gz" gives
// ".gz" and "dir/file.txt/" gives ".txt". It is dropped when the dot starts the name, when it
// holds anything but plain letters ("b-c", an accented letter) or when it is too long: ten letters
// pass, seventeen do not. A name that ends in a dot keeps the bare dot.
TEST_F(E2eFiles, a_copy_is_named_by_its_upload_and_the_extension_of_its_name) {
  const std::string id = upload.to_string();
  const struct {
    const char* name;
    std::string copy;
  } cases[] = {
      {"report.PDF", id + ".PDF"},
      {"archive.tar.gz", id + ".gz"},
      {"photo", id},
      {".profile", id},
      {"notes.verylongextension", id},
      {"ten.abcdefghij", id + ".abcdefghij"},
      {"caf\xc3\xa9.t\xc3\xa9", id},
      {"dots.", id + "."},
      {"dir/sub/file.txt", id + ".txt"},
      {"dir/file.txt/", id + ".txt"},
      {"..", id},
      {"", id},
      {"a.b-c", id},
  };
  for (const auto& c : cases) {
    // Names the table row in a failure, as the rows share the same checks.
    SCOPED_TRACE(c.name);
    auto path = e2e_files_path(folder.path(), me, c.name, upload);
    ASSERT_TRUE(path.ok());
    // Compares the whole path, so a name that led out of the user's folder would fail here too.
    EXPECT_EQ(*path, files_dir() / c.copy);
  }
}

// The folder exists beforehand with mode 0777, so a result of 0700 shows that the call tightens a
// folder it finds, not just one it makes.
TEST_F(E2eFiles, the_folder_is_made_for_this_user_alone) {
  fs::create_directories(files_dir());
  fs::permissions(files_dir(), fs::perms::all);
  ASSERT_TRUE(e2e_files_path(folder.path(), me, "a.png", upload).ok());
  struct stat info {};
  ASSERT_EQ(::stat(files_dir().c_str(), &info), 0);
  // The mask drops the file type and keeps the set-id and sticky bits beside the nine permission
  // bits, so none of them may be set either.
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // No directory can be made below a regular file, so the call has to fail, and with the storage
  // code rather than a path that cannot be used.
  const fs::path blocked = folder.path() / "blocked";
  std::ofstream(blocked) << "x";  // a file where the account folders should be
  auto failed = e2e_files_path(blocked, me, "a.png", upload);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), core::codes::client_storage);
}

// A copy counts when its name is the id alone or the id followed by a dot. "glued" has an "x"
// right after the id and is left out; "dotted" ends at the bare dot and is in.
TEST_F(E2eFiles, cached_ids_are_the_asked_ones_with_a_copy_in_the_order_asked) {
  const Uuid dotted = uuid("f11e0000-0000-4000-8000-000000000003");
  const Uuid glued = uuid("f11e0000-0000-4000-8000-000000000004");
  put_file(upload.to_string());
  put_file(other_upload.to_string() + ".png");
  put_file(dotted.to_string() + ".");
  put_file(glued.to_string() + "x.png");
  // The order differs from the one the files were made in, and "upload" is asked for twice and
  // answered twice; message(1) has no copy and drops out.
  const std::vector<Uuid> asked = {glued, other_upload, upload, dotted, upload, message(1)};
  EXPECT_EQ(e2e_files_cached_ids(folder.path(), me, asked),
            (std::vector<Uuid>{other_upload, upload, dotted, upload}));
  // No signed-in user and a user without a folder both give an empty list, not an error; bob does
  // not see the copies of "me".
  EXPECT_TRUE(e2e_files_cached_ids(folder.path(), std::nullopt, asked).empty());
  EXPECT_TRUE(e2e_files_cached_ids(folder.path(), bob, asked).empty());
}

// Declared ahead of its definition because the next test uses it. The two lengths let a test make
// a key or digest of the wrong size.
core::StoredFile stored_file(std::size_t key_bytes, std::size_t sha_bytes);

TEST_F(E2eFiles, removing_a_messages_copies_passes_over_one_that_will_not_go) {
  auto& capture = LogCapture::get();
  // Taking the log also empties it, so the next take holds just what was written since.
  capture.take();
  const core::StoredFile files[] = {stored_file(32, 32)};
  // Having no folder is an ordinary state, so nothing is logged for it.
  core::store_remove_message_files(folder.path(), me, files);  // no folder yet
  EXPECT_EQ(capture.take(), "");

  // The name matches the upload, but a plain remove does not take a folder with something in it.
  // The failure must be logged and passed over, so that the ".png" of the same upload goes
  // whichever of the two is met first.
  put_file(upload.to_string() + ".d/inside");  // a folder of that name, not empty
  put_file(upload.to_string() + ".png");
  put_file(other_upload.to_string());
  core::store_remove_message_files(folder.path(), me, files);
  EXPECT_NE(capture.take().find("a deleted message's file was not removed"), std::string::npos);
  EXPECT_FALSE(fs::exists(files_dir() / (upload.to_string() + ".png")));
  EXPECT_TRUE(fs::exists(files_dir() / (upload.to_string() + ".d")));
  // This upload is not among the message's files, so its copy stays.
  EXPECT_TRUE(fs::exists(files_dir() / other_upload.to_string()));
}

core::StoredFile stored_file(std::size_t key_bytes, std::size_t sha_bytes) {
  core::StoredFile file;
  file.upload = upload;
  file.key.assign(key_bytes, 1);
  file.size = 9;
  file.sha256.assign(sha_bytes, 2);
  file.name = "a.png";
  file.mime = "image/png";
  file.width = 3;
  file.waveform = std::vector<std::uint8_t>{4};
  return file;
}

// The reference holds the key and the digest as 32 bytes each, so 31 or 33 stored bytes give no
// reference at all instead of a padded or cut one.
TEST_F(E2eFiles, a_stored_file_becomes_a_reference_only_with_whole_keys_and_digests) {
  core::StoredFile file = stored_file(32, 32);
  file.thumb = stored_file(32, 32);
  const auto ref = stored_file_to_ref(file);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->upload, upload.bytes());
  EXPECT_EQ(ref->size, 9u);
  EXPECT_EQ(ref->width, 3u);
  ASSERT_TRUE(ref->thumb);
  // The way back must give an equal file, thumbnail included, so a field lost in either direction
  // shows here.
  EXPECT_EQ(stored_file_from_ref(*ref), file);

  EXPECT_FALSE(stored_file_to_ref(stored_file(31, 32)));
  EXPECT_FALSE(stored_file_to_ref(stored_file(32, 33)));
  // The file itself is whole and its thumbnail's digest is one byte short: the conversion fails as
  // a whole and does not just drop the thumbnail.
  core::StoredFile bad_thumb = stored_file(32, 32);
  bad_thumb.thumb = stored_file(32, 31);
  EXPECT_FALSE(stored_file_to_ref(bad_thumb));
}

TEST_F(E2eFiles, a_preview_picture_is_served_only_from_a_live_message_that_has_one) {
  // The text has to hold the link, since a preview attaches only to the first link of its message.
  const auto store_text = [&](int n, const char* text) {
    DecryptedItem item{chat,
                       message(n),
                       n,
                       n,
                       bob_device,
                       "2024-05-01T08:00:00Z",
                       chat_e2e::TextBody{text, {}, {}}};
    // An ok result says that the call did not fail; a change that was refused is ok as well.
    ASSERT_TRUE(e2e_store_inbox_messages(account, item).ok());
  };
  // The changed_seq of 100 + n is past the text's own n, so the seq guard lets the preview
  // through.
  const auto attach = [&](int n, std::optional<std::vector<std::uint8_t>> image) {
    DecryptedItem item{chat,
                       message(n),
                       0,
                       100 + n,
                       bob_device,
                       "2024-05-01T08:00:00Z",
                       chat_e2e::LinkPreviewBody{
                           message(n).bytes(), "https://a.example/", {}, {}, {}, std::move(image)}};
    ASSERT_TRUE(e2e_store_inbox_messages(account, item).ok());
  };
  store_text(1, "https://a.example/");
  attach(1, std::vector<std::uint8_t>{0xff, 0xd8});
  store_text(2, "https://a.example/");
  attach(2, std::nullopt);
  store_text(3, "https://a.example/");
  attach(3, std::vector<std::uint8_t>{1});
  // Message 3 had a picture until now; the deletion empties the row's body and the preview goes
  // with it.
  DecryptedItem deletion{chat,
                         message(3),
                         0,
                         200,
                         bob_device,
                         "2024-05-01T08:00:00Z",
                         chat_e2e::DeleteBody{message(3).bytes()}};
  ASSERT_TRUE(e2e_store_inbox_messages(account, deletion).ok());

  const std::optional<HistoryAccount> signed_in = account;
  EXPECT_EQ(e2e_local_preview_image(signed_in, message(1)),
            (std::vector<std::uint8_t>{0xff, 0xd8}));
  // Four ways to have no picture: a preview without one, a deleted message, an id that was not
  // stored, and no signed-in account.
  EXPECT_FALSE(e2e_local_preview_image(signed_in, message(2)));
  EXPECT_FALSE(e2e_local_preview_image(signed_in, message(3)));
  EXPECT_FALSE(e2e_local_preview_image(signed_in, message(4)));
  EXPECT_FALSE(e2e_local_preview_image(std::nullopt, message(1)));
}

TEST(E2eFileErrors, each_failure_has_its_code) {
  auto& capture = LogCapture::get();
  capture.take();
  // A read error writes a log line when it is made; the last check of this test shows that the
  // other errors here write none.
  const core::CoreError read = e2e_file_read_error(std::make_error_code(std::errc::io_error));
  EXPECT_EQ(core::err_code(read), core::codes::e2e_file);
  EXPECT_TRUE(read.is<core::CoreError::Coded>());
  EXPECT_NE(capture.take().find("e2e file"), std::string::npos);

  EXPECT_EQ(e2e_file_error_reordered().text(),
            "malformed encrypted file: changed, reordered or cut short");
  EXPECT_EQ(e2e_file_error("does not match the message").text(),
            "malformed encrypted file: does not match the message");
  EXPECT_EQ(e2e_file_error("x").kind(), chat_e2e::E2eError::Kind::Malformed);

  // A rate limit takes the form of a server answer, with status 429, but no request id comes with
  // it.
  const core::CoreError limited =
      e2e_file_upload_error(core::TransferError{core::TransferError::RateLimited{30}});
  const auto* api = limited.get_if<core::CoreError::Api>();
  // Must stop the test on null, as the next checks read through the pointer.
  ASSERT_TRUE(api);
  EXPECT_EQ(api->code, core::codes::rate_limited);
  EXPECT_EQ(api->status, 429);
  EXPECT_FALSE(api->request_id);

  const core::CoreError out_of_step =
      e2e_file_upload_error(core::TransferError{core::TransferError::Conflict{}});
  EXPECT_EQ(core::err_code(out_of_step), core::codes::client_protocol);
  EXPECT_EQ(out_of_step.message(), "upload out of step");
  // The transfer errors part ways here: an upload that is gone gets the encrypted-file code, while
  // a CoreError carried inside, such as being offline, keeps its own code.
  EXPECT_EQ(core::err_code(e2e_file_upload_error(core::TransferError{core::TransferError::Gone{}})),
            core::codes::e2e_file);
  EXPECT_EQ(core::err_code(e2e_file_upload_error(core::TransferError{core::CoreError::offline()})),
            core::codes::network_offline);
  EXPECT_EQ(capture.take(), "");
}

}  // namespace
}  // namespace zelto::e2e::history_testing
