// Files in an encrypted chat between two devices with real local histories, against the fake
// key service and the fake upload and file routes: the chunk loop under the server's faults, the
// send and its kept copy, the receive and its checks, and what the server sees of the files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "chat-e2e/client/file_jobs.hpp"
#include "core/e2e/file_receive.hpp"
#include "core/e2e/file_send.hpp"
#include "core/e2e/file_upload.hpp"
#include "core/e2e/history/e2e_files.hpp"
#include "core/net/http_client.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/stored_content.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/engine/conversation_fixture.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using chat::testing::eventually;

// Runs the sending and receiving of encrypted files and compares error codes, the requests the
// fake server recorded and the files left on disk. In a whole round trip Alice's device uploads
// and posts, Bob's device reads its inbox, and the file routes serve him what the upload routes
// took in. Faults of the receive skip the send: a record is written straight into Bob's history
// and its bytes are put on the file routes. Scripted answers go out in order before the model
// answers, and recorded requests add up over a test, so tests with several cases subtract the
// count they began with.
const std::string files_chat = "c0000000-0000-4000-8000-0000000000e7";

// Bytes no run of which repeats within a file, so a piece found elsewhere came from the file.
std::string patterned(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed;
  for (char& c : bytes) {
    // Unsigned arithmetic wraps at 2^32, which the generator relies on. The top byte is taken
    // because the low bits of such a generator repeat soonest, the lowest one simply alternating.
    x = x * 1664525U + 1013904223U;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a content
// mismatch, not as an exception.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder, std::string_view ending) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an end iterator, so the list
  // is then empty and nothing is thrown.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(ending)) found.push_back(name);
  }
  return found;
}

// Holds one sending device (Alice's) and one receiving device (Bob's) that already share an
// encrypted group. The helpers fix these roles: send_files goes out from a1_, receive and
// store_for_bob work on b1_.
class EncryptedFilesTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    fake::install_upload_routes(server, uploads);
    // The file routes are given the uploads too, so a finished upload can be downloaded under its
    // id without a call to add_file.
    fake::install_file_routes(server, files, &uploads);
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
    add_chat(files_chat, {alice, bob});
    ASSERT_TRUE(start_chat(*a1_, files_chat, {bob, alice}).ok());
    // Bob takes in the start of the group here, so a later read_inbox in a test has just the
    // messages of that test to handle.
    ASSERT_TRUE(read_inbox(*b1_).ok());
  }

  fs::path plain_file(const std::string& name, const std::string& bytes) {
    const fs::path path = a1_->folder / name;
    // The stream is a temporary, closed and flushed at the end of this statement, so the bytes are
    // on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The message gets a fresh client id per call: two calls make two separate messages, while
  // passing one message object to send_files twice is a retry of the same one. The type stays
  // image/png whatever the name, so a refusal of "run.exe" comes from its name.
  EncryptedFilesMessage message_of(const fs::path& path, const std::string& name) {
    EncryptedFilesMessage message;
    message.conversation_id = uuid(files_chat);
    message.client_msg_id = fresh_id();
    message.files.push_back(OutgoingFile{core::StagedSource{path}, name, "image/png"});
    return message;
  }

  core::CoreResult<core::Uuid> send_files(const EncryptedFilesMessage& message,
                                          std::shared_ptr<std::atomic<bool>> cancel = nullptr) {
    return run(e2e_file_send(a1_->engine, a1_->token, core::upload_limits_default(), message,
                             std::move(cancel)));
  }

  core::CoreResult<fs::path> receive(const core::Uuid& message_id, std::size_t index = 0) {
    return run(e2e_file_receive(b1_->engine, b1_->token, core::upload_limits_default(), message_id,
                                index));
  }

  fs::path files_dir(TestDevice& device) {
    return core::e2e_files_dir(device.account_root(), uuid(device.user));
  }

  // Matches the start of the path and counts from the start of the fixture, requests made in SetUp
  // included.
  std::size_t count(std::string_view method, std::string_view prefix) const {
    std::size_t n = 0;
    for (const auto& request : server.requests()) {
      if (request.method == method && request.path.starts_with(prefix)) ++n;
    }
    return n;
  }

  std::vector<std::string> patch_offsets() const {
    std::vector<std::string> offsets;
    for (const auto& request : server.requests()) {
      if (request.method != "PATCH") continue;
      for (const auto& header : request.headers) {
        // The name is compared exactly, in lower case. A PATCH without this header adds nothing,
        // so the list would come out shorter than the number of PATCH requests.
        if (header.name == "upload-offset") offsets.push_back(header.value);
      }
    }
    return offsets;
  }

  // A stored message of bob's history holding one file record.
  core::Uuid store_for_bob(const core::StoredFile& file) {
    // The row is written with the account's own key, as the receive will read it back from the
    // same local store. Seq is 1 for each row made here; the returned id is what the receive looks
    // it up by.
    const auto account = run(core::session_open_account(*b1_->session));
    EXPECT_TRUE(account);
    core::Content content;
    content.files.push_back(file);
    const std::string body = core::content_write(content);
    core::NewStoredMessage row;
    row.id = fresh_id();
    row.conversation_id = uuid(files_chat);
    row.seq = 1;
    row.sender = alice;
    row.body.assign(body.begin(), body.end());
    core::LocalStore store = b1_->engine->local_store();
    EXPECT_TRUE(core::store_insert_message(store, account->user, account->key.view(), row));
    return row.id;
  }

  // A file of `plain` encrypted as a sender would, served under a new upload id, changed by
  // `alter` if given.
  core::StoredFile served(const std::string& plain, std::string name = "e.txt",
                          const std::function<void(std::string&)>& alter = {}) {
    // The record and the served bytes are made from one encryption: key, plain size and hash go
    // into the record, the encrypted file's bytes onto the route.
    chat_e2e::FileKey key{};
    random->fill(key);
    const fs::path out = a1_->folder / "served.enc";
    auto source = std::make_shared<const crypto::SecretBytes>(plain.begin(), plain.end());
    auto info = chat_e2e::encrypt_file_job(out, source, key);
    EXPECT_TRUE(info.ok());
    core::StoredFile file;
    file.upload = fresh_id();
    file.key.assign(key.begin(), key.end());
    file.size = plain.size();
    file.sha256.assign(info.value().sha256.begin(), info.value().sha256.end());
    file.name = std::move(name);
    file.mime = "text/plain";
    fake::FakeFile fake;
    fake.bytes = read_all(out);
    // Runs after the record is filled in, so the record still describes the unchanged file and the
    // receive has to notice the difference.
    if (alter) alter(fake.bytes);
    files.add_file(file.upload.to_string(), fake);
    // The path is the same in each call, so the encrypted file is cleared away once its bytes are
    // in memory.
    fs::remove(out);
    return file;
  }

  // Tests script answers and add files on these two after SetUp has installed the routes, and the
  // server's later answers follow them.
  fake::UploadRoutes uploads;
  fake::FileRoutes files;
  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(EncryptedFilesTest, a_large_file_goes_in_8_mib_chunks_and_the_server_sees_no_plain_byte) {
  const std::string plain = patterned(20 * 1024 * 1024, 7);
  const auto message = message_of(plain_file("big.png", plain), "holiday-big.png");
  auto sent = send_files(message);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());

  // 20 MiB is 20,971,520 bytes, and the encrypted file is slightly longer: two chunks of 8,388,608
  // bytes bring the offset to 16,777,216, and the third carries the rest.
  EXPECT_EQ(patch_offsets(), (std::vector<std::string>{"0", "8388608", "16777216"}));
  const auto made = uploads.uploads();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].length, chat_e2e::encrypted_file_size(plain.size()));
  EXPECT_EQ(fake::upload_metadata_value(made[0], "filename"), "encrypted");
  EXPECT_EQ(fake::upload_metadata_value(made[0], "filetype"), "application/octet-stream");
  EXPECT_EQ(fake::upload_metadata_value(made[0], "encrypted"), "1");

  // No piece of the file, nor its name, in any request.
  const std::string piece = plain.substr(5'000'000, 48);
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.body.find(piece), std::string::npos) << request.method << " " << request.path;
    EXPECT_EQ(request.body.find("holiday-big"), std::string::npos) << request.path;
    for (const auto& header : request.headers) {
      EXPECT_EQ(header.value.find("holiday-big"), std::string::npos) << header.name;
    }
  }
  EXPECT_TRUE(names_in(files_dir(*a1_), ".up").empty());
  EXPECT_TRUE(names_in(files_dir(*a1_), ".keep").empty());
  // The sender's own plain copy, named by the upload.
  const fs::path kept = files_dir(*a1_) / (made[0].id + ".png");
  ASSERT_TRUE(fs::exists(kept)) << kept;
  EXPECT_EQ(read_all(kept), plain);

  // The chunks went out while the file was still being encrypted: each one whole, as the
  // receiver finds them.
  ASSERT_TRUE(read_inbox(*b1_).ok());
  auto copy = receive(*sent);
  ASSERT_TRUE(copy.ok()) << core::err_code(copy.error());
  // Compared inside EXPECT_TRUE so that a mismatch does not print 20 MiB of bytes twice.
  EXPECT_TRUE(read_all(*copy) == plain);
}

// The encrypted file fits in one chunk, so the number of PATCH requests is the number of tries. A
// HEAD is the loop asking the server how far it got, which it does after a conflict or a lost
// answer when it means to try again.
TEST_F(EncryptedFilesTest, the_chunk_loop_under_the_servers_faults) {
  const std::string plain = patterned(300'000, 11);
  const fs::path path = plain_file("small.png", plain);
  const std::uint64_t size = chat_e2e::encrypted_file_size(plain.size());
  // The connection closes with no answer, so the sender cannot know whether its chunk was taken
  // and has to ask for the offset.
  auto lost = [] {
    fake::FakeResponse r;
    r.fault = fake::FakeFault::close_before_headers;
    return r;
  };
  // A well-formed success whose offset the test chooses. As it already states an offset, the loop
  // sends no HEAD after it.
  auto offset_answer = [](std::uint64_t offset) {
    fake::FakeResponse r = fake::FakeResponse::empty(204);
    r.headers.push_back({"Upload-Offset", std::to_string(offset)});
    r.headers.push_back({"Tus-Resumable", "1.0.0"});
    return r;
  };
  struct Case {
    const char* what;
    std::vector<fake::FakeResponse> patches;  // scripted, in order, before the model answers
    const char* code;                         // "" for success
    std::size_t patch_requests;
    std::size_t head_requests;
  };
  // Three failures in a row are borne and the fourth ends the file. With three lost answers there
  // are three HEADs and the fourth PATCH succeeds; with four, the last PATCH is not followed by a
  // HEAD, hence 4 and 3. Offsets that stand still are counted the same way, without HEADs.
  const std::vector<Case> cases{
      {"a conflict asks the offset and goes on from it",
       {fake::FakeResponse::json(409, R"({"code":"upload.conflict"})")},
       "",
       2,
       1},
      {"three lost answers in a row are retried", {lost(), lost(), lost()}, "", 4, 3},
      {"four lost answers in a row end the file",
       {lost(), lost(), lost(), lost()},
       "network.offline",
       4,
       3},
      {"a server error ends the file at once",
       {fake::FakeResponse::json(500, R"({"code":"server.error"})")},
       "server.error",
       1,
       0},
      {"an offset that never moves ends the file",
       {offset_answer(0), offset_answer(0), offset_answer(0), offset_answer(0)},
       "client.protocol",
       4,
       0},
      {"an offset beyond the file ends it", {offset_answer(size + 1)}, "client.protocol", 1, 0},
  };
  for (const Case& c : cases) {
    // The expected PATCH count of a case is at least the number of answers scripted for it, so
    // none is left over to disturb the next case.
    for (const auto& answer : c.patches) uploads.script_next("PATCH", answer);
    const std::size_t patches = count("PATCH", "/v1/uploads/");
    const std::size_t heads = count("HEAD", "/v1/uploads/");
    const std::size_t made = uploads.uploads().size();
    auto sent = send_files(message_of(path, "small.png"));
    EXPECT_EQ(count("PATCH", "/v1/uploads/") - patches, c.patch_requests) << c.what;
    EXPECT_EQ(count("HEAD", "/v1/uploads/") - heads, c.head_requests) << c.what;
    // Fatal, because back() below needs an upload to exist and must mean the one this case made.
    ASSERT_EQ(uploads.uploads().size(), made + 1) << c.what;
    const fake::FakeUpload upload = uploads.uploads().back();
    if (std::string(c.code).empty()) {
      EXPECT_TRUE(sent.ok()) << c.what << ": " << core::err_code(sent.error());
      EXPECT_EQ(upload.bytes.size(), size) << c.what;
      EXPECT_FALSE(upload.deleted) << c.what;
    } else {
      ASSERT_FALSE(sent.ok()) << c.what;
      EXPECT_EQ(core::err_code(sent.error()), c.code) << c.what;
      // A send that fails while uploading removes its upload from the server, unlike one whose
      // post fails after the message was journaled.
      EXPECT_TRUE(upload.deleted) << c.what;
    }
    EXPECT_TRUE(names_in(files_dir(*a1_), ".up").empty()) << c.what;
    EXPECT_TRUE(names_in(files_dir(*a1_), ".keep").empty()) << c.what;
  }
  // The failed sends stopped before a message was journaled, and the successful ones cleared their
  // row once posted.
  EXPECT_EQ(journaled_messages(*a1_), 0u);
}

TEST_F(EncryptedFilesTest, four_time_outs_in_a_row_end_the_chunk_loop) {
  // A transfer client whose stall time-out runs on the test's clock, in a session of its own.
  core::HttpClientOptions options;
  options.user_agent = "Ze-Vovovar/0.5.0";
  options.request_timeout = 0ms;
  // Half of the 2 s the clock is advanced by below, so a single move is enough to run out a watch
  // that has already started.
  options.stall_timeout = 1s;
  options.stall_clock = clock;
  options.max_redirects = 0;
  options.extra_ca_pem = server.ca_pem();
  auto stalling = core::HttpClient::create(runtime.executor(), options);
  ASSERT_TRUE(stalling.ok());
  // A copy of the API client, so replacing its transfer client leaves the one in Alice's session
  // as it was.
  auto api = std::make_shared<core::ApiClient>(a1_->session->api());
  api->transfer.client = std::move(stalling).value();
  // It has its own keychain and device file, so nothing it stores mixes with Alice's session. The
  // clock is shared, since the test moves it for both.
  core::AccountSession session(
      runtime.executor(),
      core::AccountSessionParts{api, std::make_shared<MemoryKeychain>(),
                                core::DeviceContext{a1_->folder / "other.json", "Desk", "0.5.0"},
                                a1_->files, clock, random});

  const fs::path file = plain_file("stalled.bin", patterned(1000, 13));
  core::NewUpload upload;
  upload.name = "encrypted";
  upload.content_type = "application/octet-stream";
  upload.size = 1000;
  auto created = run(core::transfer_create_upload(api->transfer, a1_->token, upload));
  ASSERT_TRUE(created.ok());
  fake::FakeResponse stalled;
  stalled.delay = fake::FakeResponse::forever;
  // The scripts cover PATCH alone: the HEAD between two tries is answered by the model with the
  // true offset, still 0.
  for (int i = 0; i < 4; ++i) uploads.script_next("PATCH", stalled);

  std::optional<core::TransferResult<void>> result;
  // Spawned on the runtime instead of run to its end here, because this thread has to move the
  // clock while the loop waits.
  auto pending = boost::asio::co_spawn(
      runtime.executor(),
      keep_result(e2e_upload_chunks(session, *clock, a1_->token, created->upload_url, file, 1000),
                  result),
      boost::asio::use_future);
  // Each chunk waits on the server, unanswered, until its time-out, due once the clock moves on.
  // The stall watch of a chunk can start only after the clock moved on for it (the offset's ask
  // may still be letting its own watch go at that moment), and then waits for the next move: a
  // move that brought neither the offset's ask nor the end is made again.
  const auto finished = [&pending] {
    return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  for (std::size_t i = 1; i <= 4 && !finished(); ++i) {
    ASSERT_TRUE(eventually([&] {
      // Both conditions matter: the request must have reached the server and a watch must be
      // asleep before the clock moves. It is "at least one" because an earlier watch may not be
      // gone yet.
      return count("PATCH", "/v1/uploads/") == i && clock->sleepers() >= 1;
    })) << "chunk "
        << i;
    do {
      // For tries 1 to 3 the move ends with the i-th HEAD; after the fourth no HEAD comes, so the
      // end of the loop's work stops the repetition.
      clock->advance(2s);
    } while (!eventually([&] { return count("HEAD", "/v1/uploads/") == i || finished(); }));
  }
  // Waits for the coroutine to end, after which result holds a value and may be read.
  pending.get();
  EXPECT_EQ(count("PATCH", "/v1/uploads/"), 4u) << "one try of each chunk";
  ASSERT_FALSE(result->ok());
  const auto* failed = std::get_if<core::CoreError>(&result->error().kind);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(core::err_code(*failed), "network.timeout");
  EXPECT_EQ(count("HEAD", "/v1/uploads/"), 3u) << "asked after each of the first three";
}

// The chunk loop over a file still being written takes a chunk only once the file holds all of
// it, and ends with "e2e.file" when the writing ends before that.
TEST_F(EncryptedFilesTest, the_chunk_loop_reads_only_what_the_writing_has_told) {
  // One full chunk and a second one of 1,000 bytes, so a complete upload takes exactly two PATCH
  // requests.
  const std::uint64_t size = e2e_chunk_bytes + 1000;
  const std::string bytes = patterned(size, 17);
  const fs::path file = plain_file("written.bin", bytes);
  // Makes a new upload per call, so the one under test is the last in uploads.uploads().
  auto create = [&] {
    core::NewUpload upload;
    upload.name = "encrypted";
    upload.content_type = "application/octet-stream";
    upload.size = size;
    auto created = run(
        core::transfer_create_upload(a1_->session->api().transfer, a1_->token, std::move(upload)));
    EXPECT_TRUE(created.ok());
    return created->upload_url;
  };
  // The watch is handed over by pointer, so it has to outlive the upload.
  auto upload_with = [&](const core::Watch<EncryptedFileWritten>& written, const core::Url& url) {
    return e2e_upload_chunks(*a1_->session, *clock, a1_->token, url, file, size, &written);
  };

  // The whole file is on disk each time: only the watch tells how much of it may be read.
  struct Case {
    const char* what;
    // The number of bytes written so far, then whether the writing has ended.
    EncryptedFileWritten written;
    const char* code;  // "" for success
    std::size_t patches;
  };
  // With 1,000 bytes in the second chunk, "a byte short" leaves 999 of them: the first chunk goes
  // out, the second is not sent in part, and the count is 1. One byte short of the first chunk
  // leaves 0.
  for (const Case& c : std::vector<Case>{
           {"all of it written", {size, true}, "", 2},
           {"ended after the first chunk", {e2e_chunk_bytes, true}, "e2e.file", 1},
           {"ended a byte short", {size - 1, true}, "e2e.file", 1},
           {"ended before any chunk", {e2e_chunk_bytes - 1, true}, "e2e.file", 0},
       }) {
    const std::size_t patches = count("PATCH", "/v1/uploads/");
    core::Watch<EncryptedFileWritten> written(c.written);
    auto sent = run(upload_with(written, create()));
    EXPECT_EQ(count("PATCH", "/v1/uploads/") - patches, c.patches) << c.what;
    if (std::string(c.code).empty()) {
      EXPECT_TRUE(sent.ok()) << c.what;
      EXPECT_TRUE(uploads.uploads().back().bytes == bytes) << c.what;
    } else {
      ASSERT_FALSE(sent.ok()) << c.what;
      const auto* failed = std::get_if<core::CoreError>(&sent.error().kind);
      ASSERT_NE(failed, nullptr) << c.what;
      EXPECT_EQ(core::err_code(*failed), c.code) << c.what;
    }
  }

  // Told as it goes: the first chunk, then the rest.
  const std::size_t patches = count("PATCH", "/v1/uploads/");
  core::Watch<EncryptedFileWritten> written;
  // Kept in a local, as the watch is: this upload runs on past the statement that starts it, until
  // pending.get() returns.
  const core::Url url = create();
  std::optional<core::TransferResult<void>> result;
  auto pending = boost::asio::co_spawn(
      runtime.executor(), keep_result(upload_with(written, url), result), boost::asio::use_future);
  written.set({e2e_chunk_bytes, false});
  // The second report is held back until the first chunk is seen, which shows that the chunk went
  // out while the writing was still open.
  ASSERT_TRUE(eventually([&] { return count("PATCH", "/v1/uploads/") == patches + 1; }));
  written.set({size, true});
  pending.get();
  ASSERT_TRUE(result->ok());
  EXPECT_EQ(count("PATCH", "/v1/uploads/"), patches + 2);
  EXPECT_TRUE(uploads.uploads().back().bytes == bytes);
}

// The flag is raised before the send starts, and each refused message fails before an upload is
// created. The final check covers these sends together, so one early upload would fail it.
TEST_F(EncryptedFilesTest, a_raised_cancel_flag_uploads_nothing_and_the_checks_come_first) {
  const fs::path path = plain_file("c.png", patterned(1000, 3));
  auto cancel = std::make_shared<std::atomic<bool>>(true);
  auto cancelled = send_files(message_of(path, "c.png"), cancel);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(core::err_code(cancelled.error()), "e2e.cancelled");

  auto empty = message_of(plain_file("e.png", ""), "e.png");
  auto blocked = message_of(path, "run.exe");
  auto none = message_of(path, "c.png");
  none.files.clear();
  auto album_with_voice = message_of(path, "c.png");
  // The voice note is the second file beside a picture. It is the combination that is refused,
  // with the same code as a message with no file.
  album_with_voice.files.push_back(
      OutgoingFile{core::StagedSource{path}, "v.m4a", "audio/mp4", 2000, true});
  struct Case {
    const char* what;
    EncryptedFilesMessage message;
    const char* code;
  };
  for (const Case& c :
       std::vector<Case>{{"an empty file", empty, "file.empty"},
                         {"a blocked type", blocked, "file.type_blocked"},
                         {"no file", none, "e2e.not_allowed"},
                         {"a voice note in an album", album_with_voice, "e2e.not_allowed"}}) {
    auto sent = send_files(c.message);
    ASSERT_FALSE(sent.ok()) << c.what;
    EXPECT_EQ(core::err_code(sent.error()), c.code) << c.what;
  }
  EXPECT_TRUE(uploads.uploads().empty());
}

// Once the message is journaled, its encrypted content names the upload, so a failed post must
// leave that upload on the server for the next try.
TEST_F(EncryptedFilesTest, a_post_that_fails_journaled_keeps_its_uploads_and_is_posted_again) {
  const fs::path path = plain_file("j.png", patterned(2000, 5));
  const auto message = message_of(path, "j.png");
  keys.fail_next("POST", messages_path(files_chat), {fake::KeyServiceFault::offline});
  auto failed = send_files(message);
  ASSERT_FALSE(failed.ok());
  ASSERT_EQ(uploads.uploads().size(), 1u);
  EXPECT_FALSE(uploads.uploads()[0].deleted) << "the journaled copy refers to it";
  EXPECT_EQ(journaled_messages(*a1_), 1u);
  // Nothing plain is kept of a message not posted.
  EXPECT_TRUE(names_in(files_dir(*a1_), ".keep").empty());
  EXPECT_TRUE(names_in(files_dir(*a1_), ".png").empty());

  // The same message object carries the same client id, which is how the send finds the journaled
  // copy and posts it without encrypting or uploading again.
  auto again = send_files(message);
  ASSERT_TRUE(again.ok()) << core::err_code(again.error());
  EXPECT_EQ(uploads.uploads().size(), 1u) << "nothing uploaded twice";
  EXPECT_EQ(taken(files_chat, message.client_msg_id), 1u);
  EXPECT_EQ(journaled_messages(*a1_), 0u);
}

TEST_F(EncryptedFilesTest, the_receiver_decrypts_its_copy_once_into_a_private_folder) {
  const std::string plain = patterned(150'000, 9);
  auto message = message_of(plain_file("p.png", plain), "photo.png");
  message.caption = "look";
  auto sent = send_files(message);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  ASSERT_TRUE(read_inbox(*b1_).ok());

  auto copy = receive(*sent);
  ASSERT_TRUE(copy.ok()) << core::err_code(copy.error());
  EXPECT_EQ(read_all(*copy), plain);
  EXPECT_EQ(copy->extension(), ".png");
  // The keyword struct is needed because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(::stat(files_dir(*b1_).c_str(), &info), 0);
  // The owner has full rights and nobody else has any, because the folder holds decrypted files.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(names_in(files_dir(*b1_), ".down").empty());

  // A copy there is answered without asking the server.
  const std::size_t gets = count("GET", "/v1/files/");
  auto again = receive(*sent);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *copy);
  EXPECT_EQ(count("GET", "/v1/files/"), gets);

  struct Case {
    const char* what;
    std::size_t index;
    const char* code;
  };
  // The message has one file, so index 0 is the last valid one. An unknown message, below, gives
  // the same code as an index out of range.
  for (const Case& c : {Case{"a file index past the files", 1, "e2e.not_found"}}) {
    auto failed = receive(*sent, c.index);
    ASSERT_FALSE(failed.ok()) << c.what;
    EXPECT_EQ(core::err_code(failed.error()), c.code) << c.what;
  }
  auto unknown = receive(fresh_id());
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(core::err_code(unknown.error()), "e2e.not_found");
}

TEST_F(EncryptedFilesTest, the_receive_checks_the_length_before_and_while_it_reads) {
  // An empty file is 27 encrypted bytes; one byte more is refused before the body is read.
  const core::StoredFile empty = served("");
  auto opened = receive(store_for_bob(empty));
  ASSERT_TRUE(opened.ok()) << core::err_code(opened.error());
  EXPECT_EQ(fs::file_size(*opened), 0u);

  core::StoredFile longer = served("");
  fake::FakeFile padded;
  padded.bytes = std::string(28, 'x');
  // Added under the id served() used, so these 28 bytes take the place of the valid 27 while the
  // record still states an empty file.
  files.add_file(longer.upload.to_string(), padded);
  auto refused = receive(store_for_bob(longer));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.file_damaged");

  // Without a stated length the body is cut as soon as it passes the expected length.
  core::StoredFile unstated = served("");
  padded.stated_length = false;
  files.add_file(unstated.upload.to_string(), padded);
  auto cut = receive(store_for_bob(unstated));
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(core::err_code(cut.error()), "e2e.file_damaged");

  core::StoredFile blocked = served("x", "tool.exe");
  auto typed = receive(store_for_bob(blocked));
  ASSERT_FALSE(typed.ok());
  EXPECT_EQ(core::err_code(typed.error()), "file.type_blocked");

  // A changed byte early in a file of several MiB is found while the rest still downloads, and
  // nothing of it stays.
  const core::StoredFile changed = served(
      patterned(3 << 20, 21), "c.bin", [](std::string& bytes) { bytes[11 + 65'552 + 40] ^= 0x08; });
  // The changed index is 11 + 65,552 + 40 = 65,603, with nearly 3 MiB still to come. Flipping one
  // bit keeps the length, so the length checks pass and the decryption has to find it.
  auto damaged = receive(store_for_bob(changed));
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(core::err_code(damaged.error()), "e2e.file_damaged");
  // The path a good copy would have been given, worked out separately because the failed receive
  // returns none.
  auto copy = e2e_files_path(b1_->account_root(), uuid(bob), changed.name, changed.upload);
  ASSERT_TRUE(copy.ok());
  EXPECT_FALSE(fs::exists(*copy));

  EXPECT_TRUE(names_in(files_dir(*b1_), ".down").empty());
  EXPECT_TRUE(names_in(files_dir(*b1_), ".part").empty());
}

// The waits double from 250 ms: 250, 500, 1,000, 2,000 and 4,000, or 7,750 ms together. Five
// refusals use up the five waits and the sixth request gets the file; a sixth refusal is returned
// to the caller without another wait.
TEST_F(EncryptedFilesTest, a_file_not_ready_is_asked_again_on_the_engines_clock) {
  auto not_ready = [] {
    return fake::FakeResponse::json(400, R"({"status":400,"code":"file.not_ready"})");
  };
  // Receives in the background, moving the clock by each wait the receive sleeps.
  auto receive_with_waits = [&](const core::Uuid& id, std::size_t waits) {
    std::optional<core::CoreResult<fs::path>> result;
    auto pending = boost::asio::co_spawn(
        runtime.executor(),
        keep_result(e2e_file_receive(b1_->engine, b1_->token, core::upload_limits_default(), id, 0),
                    result),
        boost::asio::use_future);
    auto wait = std::chrono::milliseconds(250);
    for (std::size_t i = 0; i < waits; ++i) {
      // The clock may move only once the receive is asleep, or the wait would start from the later
      // time and the step below would fall short of it.
      EXPECT_TRUE(eventually([&] { return clock->sleepers() == 1; })) << "wait " << i;
      // Stops 1 ms early to show that the receive still sleeps; the last millisecond then
      // completes this wait exactly.
      clock->advance(wait - 1ms);
      EXPECT_EQ(clock->sleepers(), 1u) << "not before " << wait.count() << " ms";
      clock->advance(1ms);
      wait *= 2;
    }
    pending.get();
    return std::move(*result);
  };

  const core::StoredFile five = served("ready at last");
  for (int i = 0; i < 5; ++i) files.script_next("v1/files/" + five.upload.to_string(), not_ready());
  auto ready = receive_with_waits(store_for_bob(five), 5);
  ASSERT_TRUE(ready.ok()) << core::err_code(ready.error());
  EXPECT_EQ(read_all(*ready), "ready at last");

  const core::StoredFile six = served("never");
  for (int i = 0; i < 6; ++i) files.script_next("v1/files/" + six.upload.to_string(), not_ready());
  auto never = receive_with_waits(store_for_bob(six), 5);
  ASSERT_FALSE(never.ok());
  EXPECT_EQ(core::err_code(never.error()), "file.not_ready");
  EXPECT_TRUE(names_in(files_dir(*b1_), ".down").empty());
}

}  // namespace
}  // namespace zelto::e2e
