// The wait for the server's scan of a new upload, on the manual clock against the fake server.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/chat/files/scan_wait.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Creates an upload for each case, scripts the statuses the server reports for it, and runs the
// wait as a coroutine while the test drives the manual clock. Each case checks the outcome, the
// number of status requests and the manual time slept, so both the growth of the pauses and the
// final deadline are pinned down.
class ScanWaitTest : public testing::ChatClientFixture {
 protected:
  void install_routes() override { fake::install_upload_routes(server, uploads); }

  fake::UploadRoutes uploads;
};

TEST_F(ScanWaitTest, PollsWithGrowingPausesUntilTheScanEnds) {
  struct Case {
    std::vector<std::string> statuses;
    std::string outcome;
    std::size_t polls;
    std::chrono::milliseconds slept;
  };
  // The pauses double from 250 ms up to 2 s: five polls sleep 250 + 500 + 1000 + 2000 = 3750 ms. A
  // list's last status keeps being reported, which is how a single "scanning" lasts for 34 polls.
  const std::vector<Case> cases = {
      {{"ready"}, "ok", 1, 0ms},
      {{"uploading", "scanning", "ready"}, "ok", 3, 750ms},
      {{"scanning", "scanning", "scanning", "scanning", "ready"}, "ok", 5, 3'750ms},
      {{"scanning", "infected"}, "file.infected", 2, 250ms},
      {{"rejected"}, "photo.type_invalid", 1, 0ms},
      {{"deleted"}, "file.not_found", 1, 0ms},
      // Polls at 0, 0.25, 0.75, 1.75 s and every 2 s after; the one after 60 s ends it.
      {{"scanning"}, "file.not_ready", 34, 61'750ms},
  };
  sign_in();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statuses.back() + " after " + std::to_string(c.statuses.size()));
    auto created = run(core::transfer_create_upload(client->session().api().transfer, "t",
                                                    core::NewUpload{"p.png", "image/png", {}, 1}));
    ASSERT_TRUE(created.ok());
    const std::string id = created->attachment_id.to_string();
    uploads.script_status(id, c.statuses);
    server.clear();

    auto future = asio::co_spawn(
        runtime.executor(), photos_wait_ready(*client, created->attachment_id), asio::use_future);
    std::chrono::milliseconds slept{0};
    // The 1 ms wait is real time and only lets the coroutine run; it is not counted in the total.
    while (future.wait_for(1ms) != std::future_status::ready) {
      if (clock->sleepers() > 0) {
        // Every pause is a multiple of 250 ms, so steps of this size add up to the exact time
        // slept. A larger step could overshoot a pause and inflate the total.
        clock->advance(250ms);
        slept += 250ms;
      }
    }
    const auto waited = future.get();
    EXPECT_EQ(waited.ok() ? std::string("ok") : std::string(core::err_code(waited.error())),
              c.outcome);
    EXPECT_EQ(server.requests_to("GET", "/v1/attachments/" + id).size(), c.polls);
    EXPECT_EQ(slept, c.slept);
  }
}

}  // namespace
}  // namespace zelto::chat
