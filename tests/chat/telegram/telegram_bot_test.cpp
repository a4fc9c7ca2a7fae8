// The import's Bot API client against a fake Bot API on loopback over TLS: what it sends, the
// bound on a downloaded file, and that every failure to get an answer is one code whose log
// line, at any level, carries neither the token nor an address.

#include "core/chat/telegram/telegram_bot.hpp"

#include <gtest/gtest.h>

#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/runtime.hpp"
#include "tests/fake_server/fake_bot_api.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;

// The part before the colon, with the colon, is five characters long. The log test relies on that
// when it searches for token.substr(5), so a prefix of another length needs another index there.
const std::string token = "4242:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// When a coroutine throws, co_spawn still hands its completion a default-made value next to the
// exception, so the result type must be default constructible. std::optional is, whatever T
// offers.
template <class T>
asio::awaitable<std::optional<T>> as_optional(asio::awaitable<T> task) {
  co_return co_await std::move(task);
}

class TelegramBotClient : public ::testing::Test {
 protected:
  TelegramBotClient() {
    // The routes go in before the server starts, so no request can reach it without them.
    fake::install_fake_bot_api(server_, api_);
    server_.start();
    // The last field is the file's content: a download of stickers/f1.webp gives these bytes when
    // no scripted answer is waiting.
    api_.add_set("Cats", {"Cats", {{"f1", "😺", false, false, "webp-bytes"}}});
  }

  TelegramBot bot(std::string address) {
    // The fake server's own CA goes in with its address, since the client has to accept that
    // certificate for the TLS connection.
    auto made = telegram_bot_make(runtime_.executor(), {std::move(address), server_.ca_pem()},
                                  base::SecretString(token));
    EXPECT_TRUE(made.ok());
    return std::move(made).value();
  }
  TelegramBot bot() { return bot(server_.base_url()); }

  template <class T>
  T run(asio::awaitable<T> task) {
    // Blocks the test's thread until the coroutine has finished on the runtime's threads. get()
    // rethrows what the coroutine threw, so the optional is only dereferenced when as_optional has
    // filled it.
    return *asio::co_spawn(runtime_.executor(), as_optional(std::move(task)), asio::use_future)
                .get();
  }

  core::CoreResult<std::string> download(std::string_view path) {
    // The client is a local and the path only a view. Both outlive the coroutine because run does
    // not return before it has finished.
    TelegramBot b = bot();
    return run(telegram_download(b, path));
  }

  core::Runtime runtime_{2, 1};
  fake::FakeServer server_;
  fake::FakeBotApi api_{token};
};

TEST_F(TelegramBotClient, asks_for_a_set_with_its_name_as_a_form_query) {
  api_.add_set("Cats & more", {"Cats!", {}});
  // The two slashes added to the address must not reach the request: the target checked below
  // begins with exactly one.
  TelegramBot b = bot(server_.base_url() + "//");
  auto set = run(telegram_call<TgSet>(b, "getStickerSet", "name", "Cats & more"));
  ASSERT_TRUE(set.ok()) << core::err_code(set.error());
  EXPECT_EQ(set->title, "Cats!");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // In form encoding a space becomes + and & becomes %26. A bare & would end the name after "Cats
  // " and start another parameter.
  EXPECT_EQ(requests[0].target, "/bot" + token + "/getStickerSet?name=Cats+%26+more");
  EXPECT_EQ(requests[0].header("user-agent"), "sticker-import");
}

TEST_F(TelegramBotClient, a_download_is_taken_up_to_524288_bytes) {
  struct Case {
    std::size_t size;
    std::string code;  // empty: taken whole
  };
  // The bound is inclusive: 524,288 bytes, which is 512 times 1024, are taken whole and one byte
  // more is refused. The last case is far beyond the bound.
  const Case cases[] = {
      {1, ""}, {524'288, ""}, {524'289, "sticker.too_large"}, {3'000'000, "sticker.too_large"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes(c.size, 'w');
    // A scripted answer serves one request, so each case sets its own just before its download.
    api_.script_next("file", fake::FakeResponse::text(200, bytes, "image/webp"));
    auto got = download("stickers/f1.webp");
    if (c.code.empty()) {
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(*got, bytes);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(core::err_code(got.error()), c.code);
    }
  }
  // With the scripted answers used up, the fake serves the content the fixture registered. The
  // target then shows that a file path goes behind /file/bot and the token.
  auto named = download("stickers/f1.webp");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(*named, "webp-bytes");
  EXPECT_EQ(server_.requests().back().target, "/file/bot" + token + "/stickers/f1.webp");
}

TEST_F(TelegramBotClient, no_answer_is_one_code_logged_without_token_or_address) {
  ASSERT_TRUE(core::testing_support::LogCapture::every_level().installed());
  // Drops what was logged earlier, so the searches at the end cover this test's requests only.
  core::testing_support::LogCapture::every_level().take();
  fake::FakeResponse cut = fake::FakeResponse::text(200, std::string(1000, 'x'));
  cut.fault = fake::FakeFault::close_mid_body;
  // The body is 1000 bytes long but the connection closes after 10 of them, so a status of 200
  // alone must not count as an answer.
  cut.body_bytes_before_fault = 10;
  struct Case {
    std::string what;
    std::string method;  // scripted answer of the fake; empty: nobody listens
    fake::FakeResponse response;
  };
  const Case cases[] = {
      {"closed before answering", "getStickerSet", fake::FakeResponse::close_without_answer()},
      {"body cut off", "getStickerSet", cut},
      {"download cut off", "file", cut},
      {"download answered 404", "file", fake::FakeResponse::text(404, "gone")},
      {"nothing listening", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::CoreResult<void> outcome;
    if (c.method.empty()) {
      // Starting a server and stopping it again gives a well-formed address with a port nobody
      // listens on any more. The address is read while the server still runs.
      fake::FakeServer closed;
      closed.start();
      const std::string address = closed.base_url();
      closed.stop();
      TelegramBot b = bot(address);
      auto set = run(telegram_call<TgSet>(b, "getStickerSet", "name", "Cats"));
      ASSERT_FALSE(set.ok());
      // The calls return results of different types. Moving the error into a CoreResult<void> lets
      // one set of checks below serve each branch.
      outcome = core::fail(std::move(set).error());
    } else if (c.method == "file") {
      api_.script_next(c.method, c.response);
      auto got = download("stickers/f1.webp");
      ASSERT_FALSE(got.ok());
      outcome = core::fail(std::move(got).error());
    } else {
      api_.script_next(c.method, c.response);
      TelegramBot b = bot();
      auto set = run(telegram_call<TgSet>(b, "getStickerSet", "name", "Cats"));
      ASSERT_FALSE(set.ok());
      outcome = core::fail(std::move(set).error());
    }
    const auto* api = outcome.error().get_if<core::CoreError::Api>();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->code, "telegram.unreachable");
    // The status is 400 in each case, also for the download answered 404 and where no HTTP answer
    // came at all.
    EXPECT_EQ(api->status, 400);
    EXPECT_FALSE(api->request_id);
  }
  const std::string log = core::testing_support::LogCapture::every_level().take();
  // This line has to be there: an empty log would pass the four searches below without proving
  // anything.
  EXPECT_NE(log.find("telegram request failed"), std::string::npos) << log;
  EXPECT_EQ(log.find(token), std::string::npos) << log;
  // Skips "4242:" and so catches a line that hides the front of the token but still prints the
  // rest.
  EXPECT_EQ(log.find(token.substr(5)), std::string::npos) << log;
  EXPECT_EQ(log.find("/bot"), std::string::npos) << log;
  EXPECT_EQ(log.find("127.0.0.1"), std::string::npos) << log;
}

}  // namespace
}  // namespace zelto::chat
