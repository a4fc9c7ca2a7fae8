/*
 * Builds a client tied to one bot token and sends two kinds of GET with it: method calls with one
 * query pair, and file downloads gathered piece by piece. Both join the address with bot_url and
 * turn it into a request with bot_get. They keep the SecretString until the answer is in, because
 * telegram_request_failed is given the address along with the error. The TelegramBot is taken by
 * reference, so it has to outlive each call awaited on it.
 */
#include "core/chat/telegram/telegram_bot.hpp"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/telegram/telegram_request_failed.hpp"
#include "core/net/form_urlencoded.hpp"

#include <openssl/crypto.h>

namespace zelto::chat {
namespace {

namespace asio = boost::asio;

// The address joined from its parts straight into wiped memory's care: the plain text it was
// put together in is overwritten at once.
base::SecretString bot_url(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  base::SecretString url(text);
  // Must follow the making of `url`, which reads `text`. OPENSSL_cleanse is used since a compiler
  // may drop a plain overwrite of a string about to be destroyed.
  OPENSSL_cleanse(text.data(), text.size());
  return url;
}

// The address with the token in it, wiped when the request is done with it.
core::HttpRequest bot_get(const base::SecretString& url) {
  core::HttpRequest request;
  request.method = "GET";
  request.url = std::string(url.view());
  request.url_sensitive = true;
  return request;
}

}  // namespace

core::CoreResult<TelegramBot> telegram_bot_make(asio::any_io_executor executor,
                                                const TelegramBase& base,
                                                base::SecretString token) {
  core::HttpClientOptions options;
  options.user_agent = "sticker-import";
  options.connect_timeout = std::chrono::seconds(10);
  options.request_timeout = std::chrono::seconds(30);
  options.max_redirects = 0;
  options.extra_ca_pem = base.extra_ca_pem;
  options.quiet = true;
  auto client = core::HttpClient::create(std::move(executor), std::move(options));
  if (!client) return core::fail(core::CoreError::api_local(core::codes::telegram_unreachable));
  // The parts joined later begin with "/", so "host//" is cut to "host" here to avoid a doubled
  // slash in the address.
  std::string address = base.address;
  while (address.ends_with('/')) address.pop_back();
  return TelegramBot{std::move(address), std::move(token), std::move(client).value()};
}

template <class T>
asio::awaitable<core::CoreResult<T>> telegram_call(const TelegramBot& bot, std::string_view method,
                                                   std::string_view key, std::string_view value) {
  // Only the key and value are encoded; `method` enters the address as it stands and has to be a
  // plain method name. The views are not copied, and an asio awaitable starts running only when
  // awaited, so their text must live until then.
  const std::string query = core::form_urlencode({{std::string(key), std::string(value)}});
  const base::SecretString url =
      bot_url({bot.base, "/bot", bot.token.view(), "/", method, "?", query});
  auto sending = bot.client->send(bot_get(url));
  auto answer = co_await std::move(sending);
  if (!answer) co_return core::fail(telegram_request_failed(answer.error(), url.view()));
  // A reply cut short is reported as a protocol failure and does not reach the reader.
  if (!answer->body_complete) {
    co_return core::fail(
        telegram_request_failed(core::CoreError::protocol("body cut off"), url.view()));
  }
  // The status is not judged here but passed on with the body.
  co_return telegram_read_reply<T>(answer->status, answer->body);
}

// The template's body is in this source file, so each result type used elsewhere needs an
// instantiation here, or linking fails.
template asio::awaitable<core::CoreResult<TgSet>> telegram_call<TgSet>(const TelegramBot&,
                                                                       std::string_view,
                                                                       std::string_view,
                                                                       std::string_view);
template asio::awaitable<core::CoreResult<TgFile>> telegram_call<TgFile>(const TelegramBot&,
                                                                         std::string_view,
                                                                         std::string_view,
                                                                         std::string_view);

asio::awaitable<core::CoreResult<std::string>> telegram_download(const TelegramBot& bot,
                                                                 std::string_view file_path) {
  // `file_path` goes in unencoded, so the caller has to check it first, as import_one does.
  const base::SecretString url = bot_url({bot.base, "/file/bot", bot.token.view(), "/", file_path});
  // Shared with the sink, which holds its own references: the buffer and the flag live as long as
  // either side needs them.
  auto bytes = std::make_shared<std::string>();
  auto too_large = std::make_shared<bool>(false);
  core::HttpRequest request = bot_get(url);
  // Reading stops at the first piece past the limit: the buffer never holds more than one
  // piece beyond it.
  request.answer_sink = core::HttpAnswerSink{[](const core::HttpResponse&) { return true; },
                                             [bytes, too_large](std::string_view piece) {
                                               // Appended before the test, so exactly 524,288 bytes
                                               // still pass and one more sets the flag and ends the
                                               // reading.
                                               bytes->append(piece);
                                               if (bytes->size() <= telegram_file_max_bytes)
                                                 return true;
                                               *too_large = true;
                                               return false;
                                             }};
  auto sending = bot.client->send(std::move(request));
  auto answer = co_await std::move(sending);
  if (!answer) co_return core::fail(telegram_request_failed(answer.error(), url.view()));
  // Comes before the size test: an oversized error page is telegram_unreachable, not
  // sticker_too_large.
  if (answer->status < 200 || answer->status > 299) {
    co_return core::fail(core::CoreError::api_local(core::codes::telegram_unreachable));
  }
  // Comes before body_complete, so a read that the sink ended is reported as too large whatever
  // that field says.
  if (*too_large) co_return core::fail(core::CoreError::api_local(core::codes::sticker_too_large));
  if (!answer->body_complete) {
    co_return core::fail(
        telegram_request_failed(core::CoreError::protocol("body cut off"), url.view()));
  }
  co_return std::move(*bytes);
}

}  // namespace zelto::chat
