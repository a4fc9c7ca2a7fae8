// The local-file scheme's answers for a signed-in core against the fake server: each kind from
// its source, the statuses of its failures, ranges, chunks and the page's cross-origin headers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/file_scheme/scheme_answer.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/support/file_scheme_answer.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using fake::CapturedRequest;
using fake::FakeResponse;
using testing_support::answer_header;

// The origin that `get` sends unless a test names another, and the value expected back in
// `Access-Control-Allow-Origin`.
constexpr std::string_view page = "qz://localhost";
const std::string video_id = "a1de0000-0000-4000-8000-0000000000a1";
const std::string big_video_id = "a1de0000-0000-4000-8000-0000000000a2";
const std::string empty_video_id = "a1de0000-0000-4000-8000-0000000000a3";
const std::string unready_id = "a1de0000-0000-4000-8000-0000000000a4";
const std::string uncached_video_id = "a1de0000-0000-4000-8000-0000000000a5";
const std::string picture_id = "a1de0000-0000-4000-8000-0000000000b1";
const std::string voice_id = "a1de0000-0000-4000-8000-0000000000b2";
const std::string pdf_id = "a1de0000-0000-4000-8000-0000000000b3";
// Has a record in `records_` but no bytes on the server, so it gets past the record lookup and
// fails at the fetch.
const std::string missing_id = "a1de0000-0000-4000-8000-0000000000b4";
// Has neither a record nor a file. Tests use it as an id nobody knows, and one test gives it an
// outbox entry.
const std::string outgoing_id = "c11e0000-0000-4000-8000-0000000000c1";
// Sixteen bytes, each the hex digit of its own offset, so an expected body can be read off the
// range: `bytes=2-5` gives "2345" and the last three bytes, 13 to 15, give "def".
const std::string video_bytes = "0123456789abcdef";

// Builds an attachment record as the server would send it. `size_bytes` is written without quotes
// because it is a JSON number. The texts are pasted in unescaped, so they must not contain quotes
// or backslashes.
std::string record(const std::string& id, const std::string& type, std::uint64_t size,
                   const std::string& status = "ready") {
  return R"({"id":")" + id + R"(","kind":"file","filename":"clip","content_type":")" + type +
         R"(","size_bytes":)" + std::to_string(size) + R"(,"status":")" + status +
         R"(","created_at":"2025-01-01T00:00:00Z"})";
}

class FileSchemeAnswer : public testing_support::SignedInClientTest {
 protected:
  FileSchemeAnswer() : SignedInClientTest("zelto-file-scheme") {
    fake::install_file_routes(server_, files_);
  }

  // The order matters: routes are in place before the client starts, and staging and cached files
  // come after it, because they need the running shell and the ready core's configuration.
  void SetUp() override {
    records_ = {{video_id, record(video_id, "video/mp4", video_bytes.size())},
                {big_video_id, record(big_video_id, "application/octet-stream", 300'000'000)},
                {empty_video_id, record(empty_video_id, "video/webm", 0)},
                {unready_id, record(unready_id, "video/mp4", 5, "scanning")},
                {missing_id, record(missing_id, "image/jpeg", 9)}};
    // The big video's name tells its type, as its record's type says nothing.
    records_[big_video_id].replace(records_[big_video_id].find("\"clip\""), 6, "\"clip.mp4\"");
    // Ids in `records_` get their hand-written record, and the rest fall through to the records
    // `files_` makes for files added to it. `segments.at(0)` is the part of the path the star
    // matched.
    server_.route_pattern("GET", "v1/attachments/*", [this](const CapturedRequest& r) {
      auto it = records_.find(r.segments.at(0));
      return it == records_.end() ? files_.attachment(r) : FakeResponse::json(200, it->second);
    });
    server_.route_pattern("GET", "v1/files/*/thumbnail", [](const CapturedRequest&) {
      return FakeResponse::text(200, "thumb-png", "image/png");
    });
    // The answer is read when a request arrives and not when the route is set, so a test can
    // assign `photo_answer_` between two requests.
    server_.route_pattern("GET", "v1/photos/*",
                          [this](const CapturedRequest&) { return photo_answer_; });
    start_client();
    // A fatal failure inside `start_client` returns only from that function. Without this check
    // the lines below would go on to use a core that may not be there.
    if (HasFatalFailure()) return;
    staging_ = std::make_shared<Staging>();
    shell_->states.register_staging(staging_);
    cache_file(video_id, video_bytes);
    cache_file(empty_video_id, "");
    // The server has these bytes but the cache does not, which is what makes a video answer 409
    // until it is downloaded.
    files_.add_file(uncached_video_id, {"0123456", "video/mp4"});
    // Shown inline from the server's bytes, never from the cache.
    files_.add_file(picture_id, {"png-bytes!", "image/png"});
    files_.add_file(voice_id, {"m4a!", "audio/mp4"});
    files_.add_file(pdf_id, {"pdf", "application/pdf"});
    // Sparse: its size is what counts.
    std::ofstream(cache_path(big_video_id)).close();
    // Gives the file its full length without writing 300 MB, so the ranges are computed against a
    // real file size.
    fs::resize_file(cache_path(big_video_id), 300'000'000);
  }

  // Takes the cache root from the core's own configuration, so the test writes exactly where the
  // scheme looks. It needs a ready core, as the result is dereferenced unchecked, and it creates
  // the user's folder because an `ofstream` does not create missing folders.
  fs::path cache_path(const std::string& id) {
    auto core = ready_core(shell_->states);
    auto cache = core::file_cache_from_config((*core)->config);
    const auto user = *core::Uuid::parse(core::session_testing::alice_id);
    EXPECT_TRUE(core::cache_ensure_dir(*cache, user));
    return core::cache_file_path(cache->root, user, *core::Uuid::parse(id));
  }

  void cache_file(const std::string& id, const std::string& bytes) {
    std::ofstream(cache_path(id), std::ios::binary) << bytes;
  }

  // By default a plain GET from the page's own origin. Passing `std::nullopt` as the origin sends
  // none at all, which differs from the text "null". Every call in a test shares `state_`, so what
  // one request kept is there for the next.
  FileAnswer get(std::string path, std::optional<std::string> range = std::nullopt,
                 std::optional<std::string> origin = std::string(page),
                 std::string method = "GET") {
    FileSchemeRequest request{std::move(method), std::move(path), std::move(range),
                              std::move(origin)};
    return testing_support::answer_file_request(shell_->states, shell_->runtime, state_,
                                                std::move(request));
  }

  // Counts the requests the fake server received for exactly this path; each comparison adds 0 or
  // 1. Tests use it to tell a kept answer from a fresh fetch, which the body alone would not show.
  std::size_t requests_to(std::string_view path) {
    std::size_t count = 0;
    for (const auto& request : server_.requests()) count += request.path == path;
    return count;
  }

  fake::FileRoutes files_;
  std::map<std::string, std::string> records_;
  FakeResponse photo_answer_ = FakeResponse::text(200, "photo", "image/jpeg");
  std::shared_ptr<Staging> staging_;
  FileSchemeState state_;
};

TEST_F(FileSchemeAnswer, answers_each_kind_with_its_status_range_and_origin) {
  // The slash after the kind is percent-encoded here, while later cases write it plainly; both
  // forms must reach the same file.
  const std::string a = "/a%2F";
  const std::string v = "/v%2F";
  // "(none)" in `content_range` means that the header is absent, as that is what `answer_header`
  // gives for it.
  struct Case {
    std::string name;
    std::string path;
    std::optional<std::string> range;
    std::uint16_t status;
    std::string content_range;
    std::string body;
    bool cross_origin;
  };
  // A video answers 206 even without a range, while a picture then answers 200. For the 16-byte
  // video `bytes=-3` starts at 16 - 3 = 13, and `bytes=16-` starts one past the last offset, 15,
  // hence 416. An empty video has no first byte, so any request for it is 416. The type is judged
  // before the cache: `missing_id` is a JPEG and gives 415 as a video, not 409.
  const std::vector<Case> cases = {
      {"cached video, no range", v + video_id, std::nullopt, 206, "bytes 0-15/16", video_bytes,
       true},
      {"cached video, a range", v + video_id, "bytes=2-5", 206, "bytes 2-5/16", "2345", true},
      {"cached video, its tail", v + video_id, "bytes=-3", 206, "bytes 13-15/16", "def", true},
      {"cached video past its end", v + video_id, "bytes=16-", 416, "bytes */16", "", false},
      {"empty cached video", v + empty_video_id, std::nullopt, 416, "bytes */0", "", false},
      {"video not downloaded", v + uncached_video_id, std::nullopt, 409, "(none)", "", false},
      {"picture as a video", v + missing_id, std::nullopt, 415, "(none)", "", false},
      {"video not scanned", v + unready_id, std::nullopt, 409, "(none)", "", false},
      {"picture", a + picture_id, std::nullopt, 200, "(none)", "png-bytes!", false},
      {"picture, a range", a + picture_id, "bytes=1-3", 206, "bytes 1-3/10", "ng-", false},
      {"picture, two ranges", a + picture_id, "bytes=0-1,5-6", 416, "bytes */10", "", false},
      {"voice note", a + voice_id, std::nullopt, 200, "(none)", "m4a!", true},
      {"file not shown inline", a + pdf_id, std::nullopt, 415, "(none)", "", false},
      {"attachment the server lacks", a + missing_id, std::nullopt, 404, "(none)", "", false},
      {"unknown attachment", a + outgoing_id, std::nullopt, 404, "(none)", "", false},
      {"leading slashes", "//a/" + picture_id, std::nullopt, 200, "(none)", "png-bytes!", false},
      {"id with a dot", a + picture_id + ".png", std::nullopt, 404, "(none)", "", false},
      {"no slash", "/a" + picture_id, std::nullopt, 404, "(none)", "", false},
      {"unknown kind", "/x/" + picture_id, std::nullopt, 404, "(none)", "", false},
      {"two letters", "/ab/" + picture_id, std::nullopt, 404, "(none)", "", false},
      {"thumbnail", "/t/" + picture_id, std::nullopt, 200, "(none)", "thumb-png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileAnswer answer = get(c.path, c.range);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer_header(answer, "Content-Range"), c.content_range);
    EXPECT_EQ(answer.body.view(), c.body);
    EXPECT_EQ(answer_header(answer, "Access-Control-Allow-Origin"),
              c.cross_origin ? std::string(page) : "(none)");
    // A failure carries no headers, except 416, which has to tell the page the real size in
    // `Content-Range`.
    if (c.status >= 400) {
      EXPECT_TRUE(c.status == 416 || answer.headers.empty());
    }
    if (c.status < 300) {
      EXPECT_EQ(answer_header(answer, "X-Content-Type-Options"), "nosniff");
    }
  }
}

TEST_F(FileSchemeAnswer, another_origin_gets_the_same_answer_without_cross_origin_headers) {
  const std::string path = "/v/" + video_id;
  FileAnswer ours = get(path, "bytes=0-3");
  // A foreign origin, the literal text "null" and no origin at all: none of them equals the page's
  // origin, so none may be granted cross-origin reading.
  for (std::optional<std::string> other :
       {std::optional<std::string>("https://evil.example"), std::optional<std::string>("null"),
        std::optional<std::string>()}) {
    FileAnswer theirs = get(path, "bytes=0-3", other);
    EXPECT_EQ(theirs.status, ours.status);
    EXPECT_EQ(theirs.body.view(), ours.body.view());
    EXPECT_EQ(answer_header(theirs, "Access-Control-Allow-Origin"), "(none)");
    EXPECT_EQ(answer_header(theirs, "Vary"), "(none)");
  }
  // The page's own answer depends on the origin that asked, and `Vary` tells a cache not to reuse
  // it for another one.
  EXPECT_EQ(answer_header(ours, "Vary"), "Origin");
}

// Four mebibytes are 4 * 1024 * 1024 = 4194304 bytes, so the first chunk covers offsets 0 to
// 4194303. The type comes out as `video/mp4` from the name `clip.mp4`, since the record only says
// `application/octet-stream`.
TEST_F(FileSchemeAnswer, a_video_is_streamed_four_mebibytes_at_a_time_from_one_record_read) {
  FileAnswer first = get("/v/" + big_video_id);
  EXPECT_EQ(first.status, 206);
  EXPECT_EQ(answer_header(first, "Content-Type"), "video/mp4");
  EXPECT_EQ(answer_header(first, "Content-Range"), "bytes 0-4194303/300000000");
  EXPECT_EQ(first.body.length, 4'194'304u);
  // An open range near the end is cut at the file's last byte: 300000000 - 299999990 leaves ten
  // bytes, not a full chunk.
  FileAnswer later = get("/v/" + big_video_id, "bytes=299999990-");
  EXPECT_EQ(answer_header(later, "Content-Range"), "bytes 299999990-299999999/300000000");
  // Both requests needed the record's details, but the second found them kept in `state_`.
  EXPECT_EQ(requests_to("/v1/attachments/" + big_video_id), 1u);
}

TEST_F(FileSchemeAnswer, an_attachment_is_fetched_once_and_again_after_its_bytes_are_dropped) {
  const std::string bytes = "/v1/files/" + picture_id;
  const std::string thumbnail = bytes + "/thumbnail";
  EXPECT_EQ(get("/a/" + picture_id).body.view(), "png-bytes!");
  // The range is cut from the bytes already held, so it costs no further request.
  EXPECT_EQ(get("/a/" + picture_id, "bytes=0-2").body.view(), "png");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(get("/t/" + picture_id).body.view(), "thumb-png");
  EXPECT_EQ(requests_to(bytes), 1u);
  EXPECT_EQ(requests_to(thumbnail), 1u);
  // Bytes fetched to be shown inline are held without being written to the file cache on disk.
  EXPECT_FALSE(fs::exists(cache_path(picture_id)));

  // The server deleted the attachment: what the core drops is fetched again.
  client_->ports().files->drop_file_bytes({*core::Uuid::parse(picture_id)});
  EXPECT_EQ(get("/a/" + picture_id).body.view(), "png-bytes!");
  EXPECT_EQ(get("/t/" + picture_id).body.view(), "thumb-png");
  // The drop covers the picture and its thumbnail together, so each path is requested a second
  // time.
  EXPECT_EQ(requests_to(bytes), 2u);
  EXPECT_EQ(requests_to(thumbnail), 2u);
}

TEST_F(FileSchemeAnswer, a_video_is_streamed_once_the_download_brought_it_into_the_cache) {
  const std::string path = "/v/" + uncached_video_id;
  EXPECT_EQ(get(path).status, 409);
  // Asking for a video that is not in the cache does not start a download; the 409 leaves that to
  // a separate call.
  EXPECT_EQ(requests_to("/v1/files/" + uncached_video_id), 0u);

  // The core, id and promise are taken by value so that they live in the coroutine's frame. The
  // shared pointer keeps the core alive while the download is suspended.
  auto download = [](std::shared_ptr<const ReadyCore> core, core::Uuid id,
                     std::promise<bool> done) -> boost::asio::awaitable<void> {
    auto downloading = chat::files_download(*core->client, core->files, id);
    done.set_value(static_cast<bool>(co_await std::move(downloading)));
  };
  std::promise<bool> downloaded;
  auto answer = downloaded.get_future();
  shell_->runtime.spawn(download(*ready_core(shell_->states), *core::Uuid::parse(uncached_video_id),
                                 std::move(downloaded)));
  // Blocks the test thread until the coroutine on the runtime has set the promise, so the request
  // below cannot run before the file is complete.
  ASSERT_TRUE(answer.get());

  FileAnswer streamed = get(path, "bytes=2-4");
  EXPECT_EQ(streamed.status, 206);
  EXPECT_EQ(answer_header(streamed, "Content-Range"), "bytes 2-4/7");
  EXPECT_EQ(streamed.body.view(), "234");
}

// The path is one that answers 200 to a GET, so the 405 comes from the method alone.
TEST_F(FileSchemeAnswer, other_methods_answer_405_with_nothing_else) {
  for (std::string method : {"HEAD", "OPTIONS", "POST"}) {
    FileAnswer answer = get("/a/" + picture_id, std::nullopt, std::string(page), method);
    EXPECT_EQ(answer.status, 405) << method;
    EXPECT_TRUE(answer.headers.empty()) << method;
    EXPECT_TRUE(answer.body.view().empty()) << method;
  }
}

TEST_F(FileSchemeAnswer, staged_files_are_held_within_their_cap_and_videos_streamed) {
  auto bytes = [](std::size_t size) {
    return std::make_shared<const std::vector<std::uint8_t>>(size, std::uint8_t{'x'});
  };
  auto picture = staging_->add(bytes(5), "shot.png", 5);
  // The same kind of file as the 5-byte picture, but 21 MiB long. It can still be staged; only
  // showing it is refused, with 415.
  auto huge = staging_->add(bytes(21 * 1024 * 1024), "huge.jpg", 21 * 1024 * 1024);
  const fs::path movie = home_ / "movie.mp4";
  std::ofstream(movie).close();
  fs::resize_file(movie, 300'000'000);
  // Staged by path and not by bytes, so its contents are read from disk chunk by chunk and the
  // picture cap does not apply.
  auto video = staging_->add(movie, "movie.mp4", 300'000'000);
  ASSERT_TRUE(picture && huge && video);

  FileAnswer shown = get("/s/" + picture->token.to_string());
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(shown.body.view(), "xxxxx");
  EXPECT_EQ(answer_header(shown, "Access-Control-Allow-Origin"),
            page);  // the crop reads its pixels
  EXPECT_EQ(get("/s/" + huge->token.to_string()).status, 415);
  FileAnswer streamed = get("/s/" + video->token.to_string());
  EXPECT_EQ(streamed.status, 206);
  EXPECT_EQ(answer_header(streamed, "Content-Range"), "bytes 0-4194303/300000000");
  EXPECT_EQ(get("/s/" + outgoing_id).status, 404);
  fs::remove(movie);  // a chunk that cannot be read
  // Offset 4194304 is the start of the second chunk and lies within the staged size of 300000000,
  // so this is not a range error. The token is still known, and the 404 comes from the file being
  // gone.
  EXPECT_EQ(get("/s/" + video->token.to_string(), "bytes=4194304-").status, 404);
}

TEST_F(FileSchemeAnswer, files_of_an_outgoing_message_are_served_by_index) {
  const auto id = *core::Uuid::parse(outgoing_id);
  // Puts the uploads straight into the outbox, so the bytes are served from memory without a
  // message being sent.
  client_->chat().with([&](chat::ChatState& s) {
    chat::MessageUploads uploads;
    for (std::string text : {"one", "two", "three"}) {
      core::PendingUpload upload;
      upload.file.content_type = "image/png";
      upload.file.size = text.size();
      upload.file.source =
          std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
      uploads.uploads.push_back(std::move(upload));
    }
    s.outbox.set_uploads(id, std::move(uploads));
  });
  // Without a suffix the first file is meant; a suffix counts from zero, so `.2` is the third.
  // With three files `.3` is one past the end, and `.x` is no number; both give 404.
  EXPECT_EQ(get("/p/" + outgoing_id).body.view(), "one");
  EXPECT_EQ(get("/p/" + outgoing_id + ".2").body.view(), "three");
  EXPECT_EQ(get("/p/" + outgoing_id + ".3").status, 404);
  EXPECT_EQ(get("/p/" + outgoing_id + ".x").status, 404);
}

TEST_F(FileSchemeAnswer, remote_pictures_are_kept_once_fetched_and_refused_past_their_rule) {
  EXPECT_EQ(get("/g/" + picture_id).body.view(), "photo");
  EXPECT_EQ(get("/g/" + picture_id).body.view(), "photo");
  EXPECT_EQ(requests_to("/v1/photos/" + picture_id), 1u);

  const std::string other = outgoing_id;
  // The same id is asked for three times on purpose: first a type that is no picture, then a
  // picture of 6 MiB, then a good one. Had either refusal been kept, the last request would not
  // return "fine".
  photo_answer_ = FakeResponse::text(200, "<html>", "text/html");
  EXPECT_EQ(get("/g/" + other).status, 415);
  photo_answer_ = FakeResponse::text(200, std::string(6 * 1024 * 1024, 'p'), "image/png");
  EXPECT_EQ(get("/g/" + other).status, 415);
  photo_answer_ = FakeResponse::text(200, "fine", "image/png");
  EXPECT_EQ(get("/g/" + other).body.view(), "fine");  // nothing refused was kept
}

TEST_F(FileSchemeAnswer, a_revoked_session_ends_and_the_picture_answers_404) {
  server_.route_pattern("GET", "v1/link-previews/*/image", [](const CapturedRequest&) {
    return FakeResponse::problem(401, "auth.session_revoked");
  });
  // This request has to come first: its 401 with `auth.session_revoked` is what ends the session
  // that the lines below examine. The picture itself just answers 404.
  EXPECT_EQ(get("/l/" + picture_id).status, 404);
  auto asking = [](std::shared_ptr<const ReadyCore> core,
                   std::promise<bool> done) -> boost::asio::awaitable<void> {
    auto me = core::session_current_me(*core->session);
    done.set_value((co_await std::move(me)).has_value());
  };
  std::promise<bool> signed_in;
  auto answer = signed_in.get_future();
  shell_->runtime.spawn(asking(*ready_core(shell_->states), std::move(signed_in)));
  // Waits for the coroutine and expects no signed-in user. The thumbnail route would still answer
  // 200, so the 404 below comes from the ended session and not from the server.
  EXPECT_FALSE(answer.get());
  EXPECT_EQ(get("/t/" + picture_id).status, 404);  // no session: nothing is fetched
}

TEST(FileSchemeWithoutCore, answers_503_until_a_working_core_is_there) {
  core::Runtime runtime;
  SharedStates states;
  FileSchemeState state;
  auto get = [&] {
    return testing_support::answer_file_request(
               states, runtime, state, {"GET", "/a/" + picture_id, std::nullopt, std::nullopt})
        .status;
  };
  EXPECT_EQ(get(), 503);
  // A core is registered now, but it holds a configuration error instead of a working client. That
  // must answer the same 503 as no core at all.
  states.register_core(
      std::make_shared<Core>(Core{core::fail(core::CoreError::bad_config("no server"))}));
  EXPECT_EQ(get(), 503);
  runtime.stop();
}

}  // namespace
}  // namespace zelto::desktop
