// An attachment's bytes for the page: from memory once fetched, for the account that fetched them
// only, refused unless the page may show the type inline within its cap, against the fake
// server's file route.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "core/base/error.hpp"
#include "core/chat/client/chat_reset.hpp"
#include "core/chat/files/attachment_bytes.hpp"
#include "core/chat/files/file_transfers.hpp"
#include "tests/desktop/files_signed_in/file_download_fixture.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using testing_support::Answer;
using testing_support::file_id;

// 512 KiB. The cases below use this size and one byte more, so it has to equal the cap the core
// applies to this type.
constexpr std::size_t tgs_cap = 524'288;

class AttachmentBytes : public testing_support::FileDownloadTest {
 protected:
  AttachmentBytes() : FileDownloadTest("zelto-attachment-bytes") {}

  // The fixture's constructor has already installed the file routes, so the server can serve files
  // when the client starts.
  void SetUp() override { start_client(); }

  // Blocks until the coroutine has finished on the shell's runtime, so call it from the test's
  // thread. The id must be a valid UUID, as the parse result is used unchecked.
  core::CoreResult<chat::MediaBytes> bytes_of(const std::string& id) {
    return run(chat::files_attachment_bytes(*core().client, core().files, *core::Uuid::parse(id)));
  }
  // Counts what reached the server; an answer from memory leaves the number unchanged.
  std::size_t gets_of(const std::string& id) {
    return server_.requests_to("GET", "/v1/files/" + id).size();
  }
};

TEST_F(AttachmentBytes, a_second_request_is_answered_from_memory_until_the_bytes_are_dropped) {
  files_.add_file(file_id, {"png bytes", "image/png; charset=binary"});
  for (int i = 0; i < 2; ++i) {
    auto media = bytes_of(file_id);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->content_type, "image/png; charset=binary");
    EXPECT_EQ(*media->bytes, "png bytes");
  }
  EXPECT_EQ(gets_of(file_id), 1u);
  // These bytes are kept in memory alone: fetching them this way must not create an entry in the
  // file cache on disk.
  EXPECT_FALSE(fs::exists(cache_path()));

  // With the bytes dropped, the same request has to go to the server again, which raises the count
  // to two.
  client_->ports().files->drop_file_bytes({*core::Uuid::parse(file_id)});
  ASSERT_TRUE(bytes_of(file_id));
  EXPECT_EQ(gets_of(file_id), 2u);
}

struct InlineCase {
  const char* name;
  fake::FakeFile file;
  const char* code;  // null: answered
};

TEST_F(AttachmentBytes, only_inline_types_within_their_cap_are_answered) {
  const InlineCase cases[] = {
      {"no type", {"x", ""}, "file.not_inline"},
      {"a type not shown inline", {"%PDF", "application/pdf"}, "file.not_inline"},
      {"exactly the cap", {std::string(tgs_cap, 't'), "application/x-tgsticker"}, nullptr},
      {"one byte over the cap",
       {std::string(tgs_cap + 1, 't'), "application/x-tgsticker"},
       "file.not_inline"},
      {"exactly the cap, no stated length",
       {std::string(tgs_cap, 't'), "application/x-tgsticker", false},
       nullptr},
      {"over the cap, no stated length",
       {std::string(tgs_cap + 1, 't'), "application/x-tgsticker", false},
       "file.not_inline"},
  };
  // The counter supplies the last digit of the id, giving every case a file not yet in memory. The
  // prefix leaves room for one digit, so an eleventh case would make the UUID invalid.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "f11e0000-0000-4000-8000-00000000010" + std::to_string(n++);
    files_.add_file(id, c.file);
    auto media = bytes_of(id);
    if (c.code == nullptr) {
      ASSERT_TRUE(media);
      EXPECT_EQ(*media->bytes, c.file.bytes);
    } else {
      ASSERT_FALSE(media);
      EXPECT_EQ(core::err_code(media.error()), c.code);
    }
  }
}

TEST_F(AttachmentBytes, a_stated_length_over_the_cap_is_refused_without_reading_the_body) {
  files_.add_file(file_id, {"picture", "image/png"});
  // Reading this body would wait for ever: only what is stated is looked at.
  auto lying = fake::FakeResponse::text(200, "picture", "image/png")
                   .with_header("Content-Length", "30000000");
  lying.fault = fake::FakeFault::stall_mid_body;
  // "picture" is seven bytes long, so the stall begins after the real content and long before the
  // stated 30,000,000.
  lying.body_bytes_before_fault = 7;
  files_.script_next("v1/files/" + file_id, std::move(lying));
  auto media = bytes_of(file_id);
  ASSERT_FALSE(media);
  EXPECT_EQ(core::err_code(media.error()), "file.not_inline");
}

TEST_F(AttachmentBytes, the_next_account_gets_nothing_the_previous_one_fetched) {
  const std::string downloading = "f11e0000-0000-4000-8000-0000000000f2";
  files_.add_file(file_id, {"alice's picture", "image/gif"});
  files_.add_file(downloading, {std::string(1000, 'd')});
  ASSERT_TRUE(bytes_of(file_id));
  files_.stall_next_after("v1/files/" + downloading, 100);
  auto fetch_running = std::async(std::launch::async, [&] {
    return shell_->call("file_fetch", {{"attachmentId", downloading}});
  });
  // Progress proves that the download is under way, so the sign-out really meets a running
  // transfer. It cannot finish by itself, as the server stalls after 100 of 1000 bytes.
  ASSERT_TRUE(chat::testing::eventually([&] { return !chat_events("download_progress").empty(); }));

  ASSERT_TRUE(shell_->call("auth_sign_out", {{"erase", false}}).ok);
  // The picture was fetched before, yet the signed-out state is reported instead of the remembered
  // bytes.
  auto signed_out = bytes_of(file_id);
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(core::err_code(signed_out.error()), "client.wrong_state");

  boost::asio::co_spawn(shell_->runtime.executor(), chat::chat_reset_after_sign_out(*client_),
                        boost::asio::use_future)
      .get();
  // Waits for the fetch thread, which must end with a cancellation rather than hang on the stalled
  // body.
  const Answer stopped = fetch_running.get();
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.value["code"], "download.cancelled");
  EXPECT_TRUE(client_->ports().files->running_downloads().empty());

  auth_.add_account(
      {core::session_testing::bob_id, "bob", "bob@example.com", "pw", std::nullopt, false});
  ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "bob"}, {"password", "pw"}}).ok);
  // Alice's file is not bob's: the server refuses him, and memory must not answer for it.
  files_.script_next("v1/files/" + file_id, fake::FakeResponse::problem(404, "file.not_found"));
  auto for_bob = bytes_of(file_id);
  ASSERT_FALSE(for_bob);
  EXPECT_EQ(core::err_code(for_bob.error()), "file.not_found");
  // One request was alice's and one bob's. The attempt while signed out sent none, and bob's was
  // not answered from memory.
  EXPECT_EQ(gets_of(file_id), 2u);
}

}  // namespace
}  // namespace zelto::desktop
