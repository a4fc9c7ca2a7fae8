/*
 * Runs one GET to its end on the calling thread and returns the status. The loop, client and
 * request live only for the call, and body pieces pass through a counter to the caller's sink
 * while the loop runs. The counter remembers why it refused a piece, so the cause can be reported
 * once the loop has ended.
 */
#include "desktop/update/https_fetch.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "core/net/http_client.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;

constexpr std::string_view user_agent = "Zelto updater";
// A package may take long to arrive; one that moves nothing for a minute has stalled.
constexpr std::chrono::seconds stall_timeout{60};

std::string failure_text(const core::CoreError& error) {
  std::string text = "request failed: " + std::string(core::err_code(error));
  if (!error.message().empty()) text += " (" + std::string(error.message()) + ")";
  return text;
}

// Borrows the options and the sink from the caller of `https_fetch`, which stay valid because the
// loop finishes before that function returns.
struct BodyCount {
  const FetchOptions* options = nullptr;
  const BodySink* sink = nullptr;
  std::uint64_t received = 0;
  bool too_long = false;
  bool stopped = false;

  bool take(std::string_view piece) {
    // Counted before it is handed on, so the piece that crosses the limit never reaches the sink:
    // with a limit of 100 and 90 received, a piece of 20 fails and the sink keeps 90. Exactly 100
    // passes.
    received += piece.size();
    if (received > options->max_body_bytes) {
      too_long = true;
      return false;
    }
    if (!(*sink)({reinterpret_cast<const unsigned char*>(piece.data()), piece.size()})) {
      stopped = true;
      return false;
    }
    return true;
  }
};

}  // namespace

core::Result<long, std::string> https_fetch(const std::string& url, const FetchOptions& options,
                                            const BodySink& sink) {
  // The caller blocks on the blocking pool: the transfer runs on a loop of its own there, so the
  // sink may write to disk without holding up the program's runtime.
  asio::io_context loop;
  core::HttpClientOptions client_options;
  client_options.user_agent = std::string(user_agent);
  client_options.request_timeout = std::chrono::milliseconds(0);
  client_options.stall_timeout = stall_timeout;
  client_options.https_only = true;
  client_options.max_body_bytes = options.max_body_bytes;
  client_options.extra_ca_pem = options.extra_ca_pem;
  auto client = core::HttpClient::create(loop.get_executor(), std::move(client_options));
  if (!client)
    return core::fail("the HTTP client could not start: " + failure_text(client.error()));

  BodyCount body{&options, &sink};
  core::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.answer_sink = core::HttpAnswerSink{
      nullptr, [&body](std::string_view piece) { return body.take(piece); }, nullptr};

  // Stays empty if the coroutine ends by an exception, which `detached` drops; the check after the
  // loop turns that into a failure.
  std::optional<core::CoreResult<core::HttpResponse>> answer;
  // Captures nothing: parameters are kept in the coroutine's frame, captures would not be. `out`
  // is a reference and relies on `answer` outliving the run.
  auto transfer =
      [](std::shared_ptr<core::HttpClient> http, core::HttpRequest sent,
         std::optional<core::CoreResult<core::HttpResponse>>& out) -> asio::awaitable<void> {
    out.emplace(co_await http->send(std::move(sent)));
  };
  asio::co_spawn(loop, transfer(*client, std::move(request), answer), asio::detached);
  loop.run();
  client->reset();

  // The counter's reasons come first, as they are more exact than whatever the stopped transfer
  // left in `answer`.
  if (body.too_long) return core::fail(std::string("the answer is longer than allowed"));
  if (body.stopped) return core::fail(std::string("the answer could not be stored"));
  if (!answer) return core::fail(std::string("request failed: the transfer did not end"));
  if (!*answer) return core::fail(failure_text(answer->error()));
  return static_cast<long>((*answer)->status);
}

}  // namespace zelto::desktop
