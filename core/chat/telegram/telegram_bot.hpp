#pragma once
// The import's own client of the Telegram Bot API, made for one import: the methods it calls
// and the download of a sticker file. The token stands in every address, so this client writes
// no log line of its own and wipes each address once its request is done.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/chat/telegram/telegram_records.hpp"
#include "core/net/http_client.hpp"

namespace zelto::chat {

// Where the Bot API is: its HTTPS base address and, for tests, further trust roots in PEM.
struct TelegramBase {
  std::string address;
  std::string extra_ca_pem;
};

struct TelegramBot {
  std::string base;  // trailing "/" removed
  base::SecretString token;
  std::shared_ptr<core::HttpClient> client;
};

inline constexpr std::size_t telegram_file_max_bytes = 524'288;

// User-Agent "sticker-import", 10 s to connect, 30 s for a whole request with its body, no
// redirects. A client that cannot be built is "telegram.unreachable".
core::CoreResult<TelegramBot> telegram_bot_make(boost::asio::any_io_executor executor,
                                                const TelegramBase& base, base::SecretString token);

// GET base/bot<token>/<method>?key=value, its answer read by telegram_read_reply.
template <class T>
boost::asio::awaitable<core::CoreResult<T>> telegram_call(const TelegramBot& bot,
                                                          std::string_view method,
                                                          std::string_view key,
                                                          std::string_view value);

// GET base/file/bot<token>/<file_path>: the bytes, "sticker.too_large" past 524,288 of them,
// "telegram.unreachable" for an answer outside 200-299.
boost::asio::awaitable<core::CoreResult<std::string>> telegram_download(const TelegramBot& bot,
                                                                        std::string_view file_path);

}  // namespace zelto::chat
