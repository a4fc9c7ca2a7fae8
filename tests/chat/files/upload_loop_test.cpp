// The upload loop of a message against the fake server's upload routes, on the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "base/overloaded.hpp"
#include "core/chat/files/upload_loop.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using testing::ChatClientFixture;
using testing::events_of;

// Each test puts an outgoing message and its upload records into the chat state, runs
// files_upload_loop as a coroutine on the fixture's runtime, and compares the outcome, the time
// slept, the requests and the bytes the fake server ended up with. Failures are scripted on the
// upload routes before the loop starts. The loop sleeps on the manual clock, so it goes on after a
// wait only when a test advances that clock. The tests share one message id, so a test that queues
// a second message first removes the outbox entry and its uploads.
const Uuid message_id = *Uuid::parse("7d444840-9dc0-11d1-b245-5ffdce74fad2");
const Uuid chat_id = *Uuid::parse("6ba7b811-9dad-41d1-80b4-00c04fd430c8");

std::string bytes_of(std::size_t size, char fill) { return std::string(size, fill); }

core::CheckedFile file_of(const std::string& bytes, std::string name = "a.bin") {
  core::CheckedFile file;
  file.name = std::move(name);
  file.content_type = "application/octet-stream";
  file.size = bytes.size();
  file.source = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return file;
}

// Puts the outcome into one string so that a table can hold it. A failure is "failed", the error's
// code and its message with a space between, so an error with an empty message ends in a space, as
// in "failed file.not_found ".
std::string outcome_text(const UploadOutcome& outcome) {
  return std::visit(base::Overloaded{
                        [](const UploadDone&) { return std::string("done"); },
                        [](const UploadWait&) { return std::string("wait"); },
                        [](const UploadGone&) { return std::string("gone"); },
                        [](const UploadFailed& f) {
                          return "failed " + std::string(core::err_code(f.error)) + " " +
                                 std::string(f.error.message());
                        },
                    },
                    outcome);
}

class UploadLoopTest : public ChatClientFixture {
 protected:
  void install_routes() override { fake::install_upload_routes(server, uploads); }

  void SetUp() override {
    ChatClientFixture::SetUp();
    sign_in();
  }

  // An outgoing message of these files, with the uploads of `created` already on the server.
  void queue(const std::vector<std::string>& files, std::vector<core::PendingUpload> given = {}) {
    state([&](ChatState& s) {
      OutboxEntry entry;
      entry.client_msg_id = message_id;
      entry.conversation_id = chat_id;
      entry.state = OutboxUploading{};
      MessageUploads record;
      for (std::size_t i = 0; i < files.size(); ++i) {
        OutboxAttachment a;
        a.filename = "a.bin";
        a.size_bytes = files[i].size();
        // A single file is set only as the attachment. With two or more, the first is set there
        // too and all of them go into the list, which is why a test with three files can read
        // attachments[2].
        if (i == 0) entry.attachment = a;
        if (files.size() > 1) entry.attachments.push_back(a);
        // The given records stand for the first files in order and may be fewer than the files:
        // with three files and one record, file 0 takes that record and files 1 and 2 get one
        // built from the file alone.
        record.uploads.push_back(i < given.size() ? given[i]
                                                  : core::PendingUpload{file_of(files[i])});
      }
      s.outbox.add(entry);
      s.outbox.set_uploads(message_id, std::move(record));
    });
  }

  // Runs the loop, moving the manual clock on by whole seconds while it sleeps.
  UploadOutcome run_loop() {
    auto future = asio::co_spawn(runtime.executor(), files_upload_loop(*client, message_id),
                                 asio::use_future);
    // The 1 ms is real time, spent to let the coroutine get on. The manual clock moves only while
    // something sleeps on it, so slept counts the seconds the loop asked for: a wait of 3 s takes
    // three rounds.
    while (future.wait_for(1ms) != std::future_status::ready) {
      if (clock->sleepers() > 0) {
        clock->advance(1s);
        slept += 1s;
      }
    }
    // get() also rethrows an exception that left the coroutine, so the test fails instead of
    // reading an outcome.
    return future.get();
  }

  // The offsets as the text that was sent, in request order. A PATCH without the header adds "?",
  // so it breaks the comparison instead of dropping out of it.
  std::vector<std::string> patch_offsets() {
    std::vector<std::string> offsets;
    for (const auto& r : server.requests()) {
      if (r.method == "PATCH") offsets.emplace_back(r.header("upload-offset").value_or("?"));
    }
    return offsets;
  }
  std::size_t count_of(std::string_view method) {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.method == method;
    return n;
  }
  // The sent_bytes of the progress events still in the sink. They count over the whole message,
  // not within one file.
  std::vector<std::uint64_t> progress() {
    std::vector<std::uint64_t> sent;
    for (const auto& e : events_of<events::UploadProgress>(sink->events())) {
      sent.push_back(e.sent_bytes);
    }
    return sent;
  }

  // The server's side of the uploads. install_routes ties it to the fake server, and the tests
  // both script failures on it and read the received bytes back.
  fake::UploadRoutes uploads;
  std::chrono::seconds slept{0};
};

TEST_F(UploadLoopTest, SkipsADoneFileAndCountsItsSizeBeforeTheNext) {
  const std::vector<std::string> files = {bytes_of(100, 'a'), bytes_of(50, 'b'), bytes_of(7, 'c')};
  // Marked done with no created upload: the flag alone must be enough to skip the file.
  core::PendingUpload first{file_of(files[0]), std::nullopt, true};
  queue(files, {first});
  EXPECT_EQ(outcome_text(run_loop()), "done");
  // Only the second and third file reach the server, so its upload 0 is files[1] and its upload 1
  // is files[2].
  ASSERT_EQ(uploads.uploads().size(), 2u);
  EXPECT_EQ(uploads.uploads()[0].bytes, files[1]);
  EXPECT_EQ(uploads.uploads()[1].bytes, files[2]);
  // The skipped file's 100 bytes count from the start: 100 + 50 = 150, then 150 + 7 = 157.
  EXPECT_EQ(progress(), (std::vector<std::uint64_t>{150, 157}));
  state([&](ChatState& s) {
    const MessageUploads* record = s.outbox.uploads_of(message_id);
    for (const auto& u : record->uploads) EXPECT_TRUE(u.done);
    EXPECT_EQ(record->uploads[2].created->attachment_id.to_string(), uploads.uploads()[1].id);
    // The attachment's own count covers its file alone, so it is 7 and not the message's 157.
    EXPECT_EQ(s.outbox.find(message_id)->attachments[2].sent_bytes, 7u);
  });
}

TEST_F(UploadLoopTest, SendsALargeFileInChunksOf8MiB) {
  const std::string file = bytes_of(20 * 1024 * 1024, 'z');
  queue({file});
  EXPECT_EQ(outcome_text(run_loop()), "done");
  // 8 MiB is 8,388,608 bytes, so 20 MiB goes out as two full chunks and a last one of 4 MiB
  // starting at 16,777,216.
  EXPECT_EQ(patch_offsets(), (std::vector<std::string>{"0", "8388608", "16777216"}));
  EXPECT_EQ(count_of("POST"), 1u);
  // An upload created in this run starts at offset 0, so the server need not be asked for it.
  EXPECT_EQ(count_of("HEAD"), 0u);
  // Has to stop the test here, as back() on an empty vector is undefined.
  ASSERT_FALSE(progress().empty());
  EXPECT_EQ(progress().back(), 20'971'520u);
  EXPECT_EQ(uploads.uploads()[0].bytes.size(), file.size());
}

TEST_F(UploadLoopTest, AnUploadCreatedEarlierGoesOnFromTheServersOffsetSendingNoHeldByte) {
  const std::string file = bytes_of(1000, 'r');
  queue({file});
  uploads.cut_next_patch_after(300);
  // The cut leaves the message waiting only after three passing failures; one is enough here.
  EXPECT_EQ(outcome_text(run_loop()), "done");
  EXPECT_EQ(slept, 1s);
  EXPECT_EQ(patch_offsets(), (std::vector<std::string>{"0", "300"}));
  // The counter takes in the whole body of the cut PATCH, not just the 300 bytes kept: 1000 for
  // the first and 700 for the rest. Sending a held byte again would push it over 1700.
  EXPECT_EQ(uploads.patched_bytes(), 1000u + 700u);
  EXPECT_EQ(uploads.uploads()[0].bytes, file);

  // A later run of a message whose upload the server holds in part: an offset query, then the
  // rest only.
  server.clear();
  state([&](ChatState& s) {
    s.outbox.remove(message_id);
    s.outbox.drop_uploads(message_id);
  });
  const std::string second = bytes_of(12, 's');
  // Used up by the chunk sent directly below, so the loop itself runs without a cut.
  uploads.cut_next_patch_after(5);
  core::PendingUpload partial{file_of(second)};
  queue({second}, {partial});
  const std::uint64_t before = uploads.patched_bytes();
  // Make the server hold 5 bytes of a created upload, as an aborted task would leave it.
  auto created = run(core::transfer_create_upload(client->session().api().transfer, "t",
                                                  core::NewUpload{"a.bin", "x/y", {}, 12}));
  ASSERT_TRUE(created.ok());
  auto cut = run(core::transfer_patch_chunk(client->session().api().transfer, created->upload_url,
                                            "t", 0, second));
  ASSERT_FALSE(cut.ok());
  // The record now knows the upload but not how much of it the server holds, which is what makes
  // the loop ask with a HEAD.
  state([&](ChatState& s) { s.outbox.uploads_of(message_id)->uploads[0].created = *created; });
  const std::uint64_t held = uploads.patched_bytes();
  EXPECT_EQ(outcome_text(run_loop()), "done");
  EXPECT_EQ(count_of("HEAD"), 1u);
  // 12 bytes less the 5 already held.
  EXPECT_EQ(uploads.patched_bytes() - held, 7u);
  EXPECT_GT(held, before);
  EXPECT_EQ(uploads.upload(created->attachment_id.to_string())->bytes, second);
}

TEST_F(UploadLoopTest, FailuresEndOrRepeatTheAttemptAsTheirKindSays) {
  using fake::FakeResponse;
  struct Scripted {
    std::string method;
    FakeResponse response;
    // How many requests in a row get this response.
    int times = 1;
  };
  struct Case {
    std::string name;
    std::vector<Scripted> scripted;
    std::string outcome;
    std::chrono::seconds slept;
    std::size_t heads;
  };
  // The waits add up per case: ten answers of Retry-After 3 make 30 s, and three 503s make 1 + 2 =
  // 3 s because the third ends the attempt without a sleep. Each retry after a 503 or a 409 first
  // asks for the offset, hence 2 HEADs for three 503s and 3 for four 409s. The code in the body
  // outweighs the status: a bare 503 is retried, while one with conversation.slow_mode fails at
  // once.
  const std::vector<Case> cases = {
      {"ten rate limits wait their time and never end the loop",
       {{"PATCH", FakeResponse::empty(429).with_header("Retry-After", "3"), 10}},
       "done",
       30s,
       0},
      {"three passing failures in one file wait 1 s and 2 s, then the message waits",
       {{"PATCH", FakeResponse::empty(503), 3}},
       "wait",
       3s,
       2},
      {"four conflicts fail after three offset queries",
       {{"PATCH", FakeResponse::empty(409), 4}},
       "failed client.protocol upload offset kept changing",
       0s,
       3},
      {"a vanished upload is created anew once, then it is not found",
       {{"PATCH", FakeResponse::empty(404), 2}},
       "failed file.not_found ",
       0s,
       0},
      {"slow mode on the creation fails at once",
       {{"POST", FakeResponse::problem(503, "conversation.slow_mode")}},
       "failed conversation.slow_mode ",
       0s,
       0},
      {"a 401 with another code fails",
       {{"PATCH", FakeResponse::problem(401, "auth.other")}},
       "failed auth.other ",
       0s,
       0},
      {"a revoked session ends the loop as gone",
       {{"PATCH", FakeResponse::problem(401, "auth.session_revoked")}},
       "gone",
       0s,
       0},
      {"a 401 without a body counts as unauthenticated and ends it as gone",
       {{"PATCH", FakeResponse::empty(401)}},
       "gone",
       0s,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that ends the session can leave no token, and the next case would then start signed
    // out.
    if (!run(core::session_token(*session))) sign_in();
    state([&](ChatState& s) {
      s.outbox.remove(message_id);
      s.outbox.drop_uploads(message_id);
    });
    slept = 0s;
    server.clear();
    for (const auto& s : c.scripted) {
      for (int i = 0; i < s.times; ++i) uploads.script_next(s.method, s.response);
    }
    queue({bytes_of(10, 'q')});
    EXPECT_EQ(outcome_text(run_loop()), c.outcome);
    EXPECT_EQ(slept, c.slept);
    EXPECT_EQ(count_of("HEAD"), c.heads);
    if (c.outcome == "done") {
      // Uploads of earlier cases may still be listed, so the newest one is read.
      EXPECT_EQ(uploads.uploads().back().bytes, bytes_of(10, 'q'));
    }
  }
}

// run_loop is not used here because it would advance the clock by itself, while this test has to
// change the state during the sleep.
TEST_F(UploadLoopTest, AMessageDiscardedDuringItsUploadEndsAsGone) {
  queue({bytes_of(10, 'd'), bytes_of(10, 'e')});
  // Makes the loop sleep 1 s before its retry, which gives a fixed point at which to discard the
  // message.
  uploads.script_next("PATCH", fake::FakeResponse::empty(503));
  auto future =
      asio::co_spawn(runtime.executor(), files_upload_loop(*client, message_id), asio::use_future);
  // Without this wait the removal could come before the loop had begun its upload.
  ASSERT_TRUE(testing::eventually([&] { return clock->sleepers() > 0; }));
  state([&](ChatState& s) {
    s.outbox.remove(message_id);
    s.outbox.drop_uploads(message_id);
  });
  // Wakes the loop, which now finds its message gone. Until this step the future cannot become
  // ready.
  clock->advance(1s);
  EXPECT_EQ(outcome_text(future.get()), "gone");
  EXPECT_EQ(uploads.uploads().size(), 1u);  // the second file never started
}

}  // namespace
}  // namespace zelto::chat
