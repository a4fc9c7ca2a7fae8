/*
 * Tests the whole way from a piece of text to a finished card: finding the link, fetching the
 * page, reading its tags, fetching the image and handing it to a thumbnail maker. A real client
 * runs against the fake network, with a stub in place of the thumbnail maker and a manual clock
 * for the time limits. Failures show up as an empty card or a card without an image, so the tests
 * read the reason from the debug log. That log is shared by the whole program, which is why the
 * fixture empties it before each test.
 */
#include "core/linkpreview/link_preview_card.hpp"

#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "core/base/log.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "linkpreview/fake_page_network.hpp"
#include "linkpreview/run_awaitable.hpp"

namespace zelto::linkpreview {
namespace {

using fake::FakeResponse;
using namespace std::chrono_literals;

// The debug lines of this test program (it installs the only logger).
class DebugLines {
 public:
  // The logger is installed on the first call and the object lives until the program ends, which
  // the sink needs because it captures this.
  static DebugLines& get() {
    static DebugLines lines;
    return lines;
  }
  // Returns what was logged since the last call and leaves the buffer empty. The lock is needed
  // because the sink may be called from the runtime's threads.
  std::string take() {
    std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  DebugLines() {
    core::LogConfig config;
    config.filter = *core::LogFilter::parse("linkpreview=debug");
    config.colour = false;
    config.sink = [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      text_ += line;
    };
    EXPECT_TRUE(core::install_logger(std::move(config)));
  }
  std::mutex mutex_;
  std::string text_;
};

FakeResponse html(std::string body, std::string content_type = "text/html; charset=utf-8") {
  return FakeResponse::text(200, std::move(body), std::move(content_type));
}

// Members are destroyed in reverse order, so the client goes before the network its hooks point
// into, and the runtime that runs its work goes after both.
class LinkPreviewCardTest : public ::testing::Test {
 protected:
  LinkPreviewCardTest() {
    // Drops lines left by an earlier test; without this the check for an empty log would depend on
    // the order of the tests.
    DebugLines::get().take();
    LinkPreviewClientOptions options;
    options.extra_ca_pem = network.ca_pem();
    // Time stands still unless a test advances this clock, so a stage that waits on it does not
    // time out by itself.
    options.clock = clock;
    client = *LinkPreviewClient::create(runtime.executor(), network.seam(), options);
  }

  // Blocks the test thread until the card is done, so it does not suit a test that has to move the
  // clock meanwhile.
  std::optional<chat::LinkPreviewDraft> card(std::string_view text) {
    return linkpreview_testing::run_awaitable(runtime.executor(),
                                              linkpreview_card(*client, thumbnails, text));
  }

  // Stands in for the thumbnail maker: it names the size of the image it was given.
  MakeThumbnail thumbnails =
      [this](std::string image) -> boost::asio::awaitable<std::optional<Thumbnail>> {
    images_seen.push_back(image.size());
    co_return Thumbnail{"jpeg of " + std::to_string(image.size()), 320, 180};
  };

  core::Runtime runtime{2, 1};
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  linkpreview_testing::FakePageNetwork network;
  std::shared_ptr<LinkPreviewClient> client;
  std::vector<std::size_t> images_seen;
};

TEST_F(LinkPreviewCardTest, makes_a_card_of_the_page_and_its_image) {
  auto& server = network.server();
  server.script("GET", "/start", {FakeResponse::redirect("https://www.a.example/article")});
  server.script("GET", "/article",
                {html("<head><meta property=og:title content='A title'>"
                      "<meta name=description content='About it'>"
                      "<meta property=og:image content='/pic.png'></head>")});
  server.script("GET", "/pic.png", {FakeResponse::text(200, "PNGBYTES", "image/png")});

  const auto made = card("see www.a.example/start, it is good");
  ASSERT_TRUE(made);
  EXPECT_EQ(linkpreview_card_json(*made),
            R"({"url":"https://www.a.example/start","title":"A title","description":"About it",)"
            R"("site_name":"a.example","image":"anBlZyBvZiA4","image_width":320,)"
            R"("image_height":180})");
  // The relative image is resolved against the address reached after the redirect.
  ASSERT_EQ(server.requests_to("GET", "/pic.png").size(), 1u);
  EXPECT_EQ(server.requests_to("GET", "/pic.png")[0].header("host"), "www.a.example");
  EXPECT_EQ(server.requests_to("GET", "/pic.png")[0].header("accept"), "image/*");
  EXPECT_EQ(server.requests_to("GET", "/start")[0].header("accept"),
            "text/html,application/xhtml+xml;q=0.9");
}

TEST_F(LinkPreviewCardTest, a_text_without_a_link_makes_no_request_and_no_log_line) {
  EXPECT_FALSE(card("nothing to see here, example.com"));
  EXPECT_EQ(network.server().connections(), 0u);
  EXPECT_TRUE(network.lookups().empty());
  EXPECT_EQ(DebugLines::get().take(), "");
}

TEST_F(LinkPreviewCardTest, reads_only_web_pages_by_their_content_type) {
  const std::pair<const char*, bool> cases[] = {
      {"text/html; charset=utf-8", true},  {"TEXT/HTML", true},
      {"  application/xhtml+xml  ", true}, {"text/plain", false},
      {"application/xml", false},          {"", false},
  };
  for (const auto& [content_type, read] : cases) {
    SCOPED_TRACE(content_type);
    FakeResponse page = html("<title>T</title>", content_type);
    // The empty case stands for a page sent with no Content-Type, so the headers are removed
    // rather than sent with an empty value.
    if (*content_type == '\0') page.headers.clear();
    network.server().script("GET", "/", {page});
    EXPECT_EQ(card("http://a.example/").has_value(), read);
    // The log is read only for refused types. Lines from the accepted cases may still be in the
    // buffer, which a search for a substring tolerates.
    if (!read) {
      EXPECT_NE(DebugLines::get().take().find("not a web page"), std::string::npos);
    }
  }
}

TEST_F(LinkPreviewCardTest, needs_a_title_a_description_or_an_image) {
  auto& server = network.server();
  // A site name alone does not make a card, since each card can fall back to the host for one.
  server.script("GET", "/site", {html("<meta property=og:site_name content=Site>")});
  EXPECT_FALSE(card("http://a.example/site"));
  EXPECT_NE(DebugLines::get().take().find("nothing to show"), std::string::npos);

  // An image alone is enough: title and description stay empty and the site name comes from the
  // host.
  server.script("GET", "/image", {html("<meta property=og:image content=http://a.example/i>")});
  server.script("GET", "/i", {FakeResponse::text(200, "img", "image/gif")});
  const auto made = card("http://a.example/image");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->title);
  EXPECT_FALSE(made->description);
  EXPECT_EQ(made->site_name, "a.example");
  EXPECT_TRUE(made->image);
}

TEST_F(LinkPreviewCardTest, a_long_page_gives_a_card_from_its_head) {
  std::string body = "<title>Head</title>" + std::string(600'000, ' ');
  FakeResponse page = html(body);
  page.fault = fake::FakeFault::stall_mid_body;
  // The server sends 524,289 bytes, one more than the page cap, and then stalls. The clock is not
  // advanced here, so a reader that wanted more would hang instead of being ended by the page's
  // time limit.
  page.body_bytes_before_fault = 524'288 + 1;
  network.server().script("GET", "/", {page});
  const auto made = card("http://a.example/");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->title, "Head");
}

TEST_F(LinkPreviewCardTest, an_image_over_its_cap_leaves_the_card_without_it) {
  auto& server = network.server();
  server.script("GET", "/", {html("<title>T</title><meta property=og:image content=/big>")});
  // 2,097,153 bytes is one over the image cap of 2,097,152. The image is dropped before the
  // thumbnail maker is called, so images_seen stays empty.
  server.script("GET", "/big", {FakeResponse::text(200, std::string(2'097'153, 'b'), "image/png")});
  const auto made = card("http://a.example/");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->image);
  EXPECT_FALSE(made->image_width);
  EXPECT_TRUE(images_seen.empty());
  EXPECT_NE(DebugLines::get().take().find("link preview image skipped"), std::string::npos);
}

TEST_F(LinkPreviewCardTest, a_refused_link_logs_address_not_allowed) {
  // The name resolves, but to private addresses only. The second link has a public address and is
  // refused for its port, 8443.
  EXPECT_FALSE(card("http://private.example/"));
  EXPECT_NE(DebugLines::get().take().find("address not allowed"), std::string::npos);
  EXPECT_FALSE(card("https://a.example:8443/"));
  EXPECT_EQ(network.server().connections(), 0u);
}

// The stages' bounds run on the test's clock: the server never answers, and the clock is moved
// on once the stage waits.
TEST_F(LinkPreviewCardTest, a_stalling_page_ends_at_the_page_bound) {
  network.server().script("GET", "/", {FakeResponse::hang()});
  auto making = linkpreview_card(*client, thumbnails, "http://a.example/");
  // Spawned rather than run to its end, because this thread has to advance the clock while the
  // card is being made.
  auto task = runtime.spawn(std::move(making));
  // The request must have arrived and something must be asleep on the clock before it is moved.
  // Advancing it earlier could leave the stage waiting, as nothing moves the clock again.
  ASSERT_TRUE(network.server().wait_for_requests(1, 10s));
  while (clock->sleepers() == 0) std::this_thread::yield();
  clock->advance(4s);
  auto joined = linkpreview_testing::run_awaitable(runtime.executor(), task.join());
  // There are two layers here: the outer one says that the task ended with a value, the inner one
  // whether that value holds a card.
  ASSERT_TRUE(joined.has_value());
  EXPECT_FALSE(joined.value());
  EXPECT_NE(DebugLines::get().take().find("timed out"), std::string::npos);
}

TEST_F(LinkPreviewCardTest, a_stalling_image_ends_at_the_image_bound) {
  auto& server = network.server();
  server.script("GET", "/", {html("<title>T</title><meta property=og:image content=/slow>")});
  server.script("GET", "/slow", {FakeResponse::hang()});
  auto making = linkpreview_card(*client, thumbnails, "http://a.example/");
  auto task = runtime.spawn(std::move(making));
  // The second request is the one for the image, so by now the page has been read and only the
  // image stage is stalled.
  ASSERT_TRUE(server.wait_for_requests(2, 10s));
  while (clock->sleepers() == 0) std::this_thread::yield();
  clock->advance(3s);
  auto joined = linkpreview_testing::run_awaitable(runtime.executor(), task.join());
  ASSERT_TRUE(joined.has_value());
  // Running out of time on the image costs only the image, while running out of time on the page
  // costs the whole card.
  ASSERT_TRUE(joined.value());
  EXPECT_EQ(joined.value()->title, "T");
  EXPECT_FALSE(joined.value()->image);
  EXPECT_NE(DebugLines::get().take().find("link preview image timed out"), std::string::npos);
}

}  // namespace
}  // namespace zelto::linkpreview
