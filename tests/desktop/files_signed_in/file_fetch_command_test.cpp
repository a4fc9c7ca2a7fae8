// Downloads into the account's file cache through file_fetch and file_cancel_download, against
// the fake server's file routes: one GET for every caller of one attachment, the checks that
// keep a wrong file out of the cache, and what a cancel leaves behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

#include "core/net/http_answer_backlog.hpp"
#include "tests/desktop/files_signed_in/file_download_fixture.hpp"
#include "tests/desktop/settings/temp_folder.hpp"
#include "tests/fake_server/answer_hold.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
using testing_support::Answer;
using testing_support::file_id;
namespace fs = std::filesystem;

// Written without a leading slash, the form the fake's `hold_next`, `stall_next_after` and
// `script_next` are given here; the paths passed to `requests_to` start with one.
const std::string file_path = "v1/files/" + file_id;

// Tests compare the whole object, so a refusal with a non-null `request_id` or an extra key fails
// them as surely as a wrong code.
json refusal(const std::string& code) { return {{"code", code}, {"request_id", nullptr}}; }

class FileFetch : public testing_support::FileDownloadTest {
 protected:
  FileFetch() : FileDownloadTest("zelto-file-fetch") {}

  void SetUp() override { start_client(); }
};

TEST_F(FileFetch, downloads_once_into_the_cache_and_then_finds_it_there) {
  files_.add_file(file_id, {std::string(300'000, 'r')});
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  EXPECT_EQ(read_text(cache_path()), std::string(300'000, 'r'));
  EXPECT_FALSE(fs::exists(cache_path(".part")));
  // Checked for being empty first, because `back()` on an empty list is undefined.
  const auto progress = chat_events("download_progress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back()["received_bytes"], 300'000);
  EXPECT_EQ(progress.back()["total_bytes"], 300'000);
  EXPECT_EQ(chat_events("cached").size(), 1u);

  // The second fetch must be met from the cache: the file GET count stays at 1 although the call
  // answers the same as the first.
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  EXPECT_EQ(file_gets(), 1u);
  EXPECT_EQ(chat_events("cached").back(),
            (json{{"kind", "cached"}, {"attachment_ids", {file_id}}, {"cached", true}}));
  // Looks at the requests of both fetches: the download asks for the file from its first byte,
  // with no Range header.
  for (const auto& request : server_.requests()) EXPECT_FALSE(request.header("range"));
}

TEST_F(FileFetch, the_chat_holding_the_attachment_is_noted_beside_its_file) {
  const std::string chat_id = "c0000000-0000-4000-8000-0000000000c1";
  files_.add_file(file_id, {"in a chat"});
  // `fetch` is given no chat, so a message holding the attachment is planted in the chat state
  // before the call. The note beside the file must then be that message's conversation id and
  // nothing else, not even a newline.
  client_->chat().with([&](chat::ChatState& s) {
    core::Message message;
    message.conversation_id = *core::Uuid::parse(chat_id);
    message.attachments.emplace_back().id = *core::Uuid::parse(file_id);
    s.timelines.hold(message.conversation_id).messages.emplace(1, message);
  });
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  EXPECT_EQ(read_text(cache_path(".chat")), chat_id);
}

TEST_F(FileFetch, a_body_without_a_stated_length_is_reported_without_a_total) {
  files_.add_file(file_id, {"no length here", "text/plain", false});
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  EXPECT_EQ(read_text(cache_path()), "no length here");
  // The first event counts here: the total is null from the start and is not filled in from the
  // record's size.
  EXPECT_EQ(chat_events("download_progress").front()["total_bytes"], nullptr);
}

// The client hands the writer on the blocking pool only a bounded backlog, pausing the transfer
// while the writer is behind, with and without a stated length.
TEST_F(FileFetch, a_file_many_times_the_clients_backlog_arrives_whole) {
  // The odd 12,345 bytes keep the file from ending on a whole multiple of the backlog, so a last,
  // partly filled piece is covered too.
  std::string bytes(48 * core::HttpAnswerBacklog::bound + 12'345, '\0');
  // `i * 7` alone repeats every 256 bytes; `i / 997` shifts the pattern, so lost or swapped pieces
  // show. Byte 0 is 0, while byte 1024 is 7168 + 1, which is 1 modulo 256.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 997);
  for (const bool stated_length : {true, false}) {
    files_.add_file(file_id, {bytes, "application/octet-stream", stated_length});
    EXPECT_EQ(fetch(), (Answer{true, nullptr}));
    // Compared inside `EXPECT_TRUE` so that a failure does not print both long strings.
    EXPECT_TRUE(read_text(cache_path()) == bytes) << "stated length: " << stated_length;
    // Without this the second round would be answered from the cache and its way of sending would
    // go untested; the two GETs expected below depend on it.
    fs::remove(cache_path());
  }
  EXPECT_EQ(file_gets(), 2u);
}

TEST_F(FileFetch, two_fetches_at_once_make_one_get) {
  files_.add_file(file_id, {"shared bytes"});
  auto hold = fake::FakeHold::create();
  files_.hold_next(file_path, hold);
  auto first = std::async(std::launch::async, [&] { return fetch(); });
  // The first download must be under way and held before the second call starts, or the two would
  // not overlap.
  ASSERT_TRUE(chat::testing::eventually([&] { return file_gets() == 1; }));
  auto second = std::async(std::launch::async, [&] { return fetch(); });
  // Seeing the second record request shows that the second call has begun. Whether it then joins
  // the download or arrives late and finds the cached file, the file GET count stays at 1.
  ASSERT_TRUE(chat::testing::eventually(
      [&] { return server_.requests_to("GET", "/v1/attachments/" + file_id).size() == 2; }));
  hold->release();
  EXPECT_EQ(first.get(), (Answer{true, nullptr}));
  EXPECT_EQ(second.get(), (Answer{true, nullptr}));
  EXPECT_EQ(file_gets(), 1u);
}

// One way for a download to go wrong, with the code the page must get for it.
struct FailedDownload {
  const char* name;
  fake::FakeFile file;
  std::optional<std::size_t> closed_after;  // the body breaks off after that many bytes
  std::string code;
};

TEST_F(FileFetch, a_wrong_file_leaves_no_part_file_and_no_cached_event) {
  // The text is 12 bytes and the record says 10. Here the stated length already disagrees with the
  // record; `long_unstated` has no such header, so the excess can show only while the body is
  // read.
  fake::FakeFile short_record{"twelve bytes"};
  short_record.size_bytes = 10;
  fake::FakeFile long_unstated{"twelve bytes", "text/plain", false};
  long_unstated.size_bytes = 10;
  fake::FakeFile wrong_digest{"twelve bytes"};
  wrong_digest.sha256 = std::string(64, 'a');
  const FailedDownload cases[] = {
      // The transport's own code for a body cut short.
      {"body broken off", {std::string(100'000, 'b')}, 50'000, "client.protocol"},
      {"stated length other than the record's", short_record, std::nullopt, "network.offline"},
      {"unstated body longer than the record", long_unstated, std::nullopt, "network.offline"},
      {"digest other than the record's", wrong_digest, std::nullopt, "file.corrupt"},
  };
  // The cases share one attachment id. That works because a failure leaves nothing cached; a file
  // left by one case would answer the next without a download.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_.add_file(file_id, c.file);
    if (c.closed_after) files_.close_next_after(file_path, *c.closed_after);
    const Answer answer = fetch();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, refusal(c.code));
    EXPECT_FALSE(fs::exists(cache_path(".part")));
    EXPECT_FALSE(fs::exists(cache_path()));
  }
  EXPECT_TRUE(chat_events("cached").empty());
}

TEST_F(FileFetch, the_record_decides_before_any_file_request) {
  const std::pair<const char*, const char*> cases[] = {
      {"uploading", "file.not_ready"}, {"scanning", "file.not_ready"}, {"infected", "file.blocked"},
      {"rejected", "file.rejected"},   {"deleted", "file.not_found"},
  };
  write_text(cache_path(), "kept");  // a cached file is not served for a record refused
  for (const auto& [status, code] : cases) {
    SCOPED_TRACE(status);
    fake::FakeFile file{"kept"};
    file.status = status;
    files_.add_file(file_id, file);
    EXPECT_EQ(fetch(), (Answer{false, refusal(code)}));
  }
  // Five fetches and no file GET: each was settled by the record's status alone.
  EXPECT_EQ(file_gets(), 0u);
}

TEST_F(FileFetch, an_upper_case_digest_matches_and_a_gone_file_answers_not_found) {
  fake::FakeFile file{"abc"};
  // Set by hand in capitals, so comparing digests must not depend on the case of the hex digits.
  file.sha256 = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  files_.add_file(file_id, file);
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  // With the cached copy gone the fetch has to go to the server again, where the record still
  // stands but the file route answers 404.
  fs::remove(cache_path());
  files_.script_next(file_path, fake::FakeResponse::problem(404, "file.not_found"));
  EXPECT_EQ(fetch(), (Answer{false, refusal("file.not_found")}));
}

TEST_F(FileFetch, a_stated_length_over_the_record_is_refused_without_reading_the_body) {
  fake::FakeFile file{"ten bytes!"};
  files_.add_file(file_id, file);
  // The stated length is far more than is sent: reading the body would wait for ever.
  auto lying = fake::FakeResponse::text(200, "ten bytes!", "application/octet-stream")
                   .with_header("Content-Length", "1000000");
  // The record's size is 10 bytes, the header claims 1,000,000, and the body stops after 10. The
  // refusal must therefore come from comparing header and record.
  lying.fault = fake::FakeFault::stall_mid_body;
  lying.body_bytes_before_fault = 10;
  files_.script_next(file_path, std::move(lying));
  EXPECT_EQ(fetch(), (Answer{false, refusal("network.offline")}));
  EXPECT_FALSE(fs::exists(cache_path(".part")));
}

TEST_F(FileFetch, a_cancel_fails_every_waiter_and_the_next_fetch_starts_over) {
  files_.add_file(file_id, {std::string(1000, 'c')});
  // Stopping at 100 of 1000 bytes keeps the download from finishing or failing by itself, so the
  // cancel is what ends it.
  files_.stall_next_after(file_path, 100);
  // Both records are answered at once, so the second call joins the download the first starts.
  auto records = fake::FakeHold::create();
  // One hold for each of the two record requests; both share the same object, so a single release
  // answers both.
  files_.hold_next("v1/attachments/" + file_id, records);
  files_.hold_next("v1/attachments/" + file_id, records);
  auto first = std::async(std::launch::async, [&] { return fetch(); });
  auto second = std::async(std::launch::async, [&] { return fetch(); });
  ASSERT_TRUE(chat::testing::eventually(
      [&] { return server_.requests_to("GET", "/v1/attachments/" + file_id).size() == 2; }));
  records->release();
  // Progress shows that the transfer has started, so the cancel meets a running download.
  ASSERT_TRUE(chat::testing::eventually([&] { return !chat_events("download_progress").empty(); }));
  EXPECT_EQ(shell_->call("file_cancel_download", {{"attachmentId", file_id}}),
            (Answer{true, nullptr}));
  EXPECT_EQ(first.get(), (Answer{false, refusal("download.cancelled")}));
  EXPECT_EQ(second.get(), (Answer{false, refusal("download.cancelled")}));
  // Unlike the failed downloads above, a cancel leaves the part file behind; the next fetch must
  // cope with it.
  EXPECT_TRUE(fs::exists(cache_path(".part")));
  EXPECT_TRUE(chat_events("cached").empty());

  // Cancelling when nothing is running is no error and answers the same.
  EXPECT_EQ(shell_->call("file_cancel_download", {{"attachmentId", file_id}}),
            (Answer{true, nullptr}));
  // The stall applied to one answer, so this download runs to its end. The full 1000 bytes show
  // that the 100 left in the part file were not added to them.
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  EXPECT_EQ(read_text(cache_path()), std::string(1000, 'c'));
  EXPECT_FALSE(fs::exists(cache_path(".part")));
}

TEST_F(FileFetch, an_attachment_deleted_meanwhile_stops_its_download) {
  files_.add_file(file_id, {std::string(1000, 'c')});
  files_.stall_next_after(file_path, 100);
  auto waiting = std::async(std::launch::async, [&] { return fetch(); });
  ASSERT_TRUE(chat::testing::eventually([&] { return !chat_events("download_progress").empty(); }));
  // As the application of a deletion event calls it, under the core lock.
  client_->chat().with([&](chat::ChatState&) {
    client_->ports().files->stop_download(*client_, *core::Uuid::parse(file_id));
  });
  // The waiting call gets the same code as after a cancel from the page.
  EXPECT_EQ(waiting.get(), (Answer{false, refusal("download.cancelled")}));
}

TEST_F(FileFetch, a_left_part_file_is_replaced_not_written_into) {
  files_.add_file(file_id, {"the new bytes"});
  // What an aborted download still holds open: writes through it must not reach the new file.
  write_text(cache_path(".part"), "left");
  // Opened without truncating; the descriptor stays tied to this file even after its name is
  // removed or given to another.
  const int late_writer = ::open(cache_path(".part").c_str(), O_WRONLY);
  ASSERT_GE(late_writer, 0);
  EXPECT_EQ(fetch(), (Answer{true, nullptr}));
  // The write itself succeeds. Had the download reused the old file, the cached text would now
  // read "LATEnew bytes".
  EXPECT_EQ(::pwrite(late_writer, "LATE", 4, 0), 4);
  ::close(late_writer);
  EXPECT_EQ(read_text(cache_path()), "the new bytes");
}

TEST_F(FileFetch, signed_out_answers_wrong_state) {
  files_.add_file(file_id, {"x"});
  ASSERT_TRUE(shell_->call("auth_sign_out", {{"erase", false}}).ok);
  EXPECT_EQ(fetch(), (Answer{false, refusal("client.wrong_state")}));
}

}  // namespace
}  // namespace zelto::desktop
