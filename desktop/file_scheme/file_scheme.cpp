/*
 * Connects WebKit's custom scheme to the coroutine that works out an answer. For each request,
 * on_request copies the method, path and headers into plain strings and spawns answer_task on the
 * runtime's executor. The task computes the answer and posts finish back to the main thread, where
 * the WebKit response is built. One server object, owned by the scheme's registration, holds the
 * state shared between requests, and each task keeps its own reference to that state.
 */
#include "desktop/file_scheme/file_scheme.hpp"

#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "core/base/log.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/file_scheme/scheme_answer.hpp"
#include "desktop/file_scheme/scheme_state.hpp"
#include "desktop/file_scheme_rules/file_target.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop::file_scheme";

// The registration's user data. The states and the runtime are only borrowed, while the scheme's
// state is a shared pointer so that running tasks can keep it after this object is deleted.
struct FileSchemeServer {
  FileSchemeServer(const SharedStates& states, core::Runtime& runtime)
      : states(states), runtime(runtime) {}

  const SharedStates& states;
  core::Runtime& runtime;
  std::shared_ptr<FileSchemeState> state = std::make_shared<FileSchemeState>();
};

// Copies the value, because the string belongs to the headers. An absent header gives nullopt,
// which stays distinct from one that is present but empty.
std::optional<std::string> request_header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Runs before the task is spawned, so the task itself never reads from the WebKit request. A null
// method counts as GET and a null path as empty.
FileSchemeRequest read_request(WebKitURISchemeRequest* request) {
  FileSchemeRequest read;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  read.method = method ? method : "GET";
  const char* path = webkit_uri_scheme_request_get_path(request);
  read.path = path ? path : "";
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  read.range = request_header(headers, "Range");
  read.origin = request_header(headers, "Origin");
  return read;
}

// Main thread. The body's bytes stay shared until WebKit has read them.
void finish(WebKitURISchemeRequest* request, FileAnswer answer) {
  // The body is put on the heap before its view is taken, since moving it afterwards could move
  // the very bytes the view points to.
  auto body = std::make_unique<FileBody>(std::move(answer.body));
  const std::string_view bytes = body->view();
  gbytes_ptr data(g_bytes_new_with_free_func(
      bytes.data(), bytes.size(), [](gpointer owned) { delete static_cast<FileBody*>(owned); },
      body.get()));
  // From here the GBytes owns the body and deletes it with its last reference. Leaving it in the
  // unique_ptr as well would free it twice.
  body.release();
  gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data.get()));
  gobject_ptr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(bytes.size())));
  webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The response has a content type property of its own in WebKit, so this header is set there
    // as well as in the header list.
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Holds what it reads beyond the context's life: the server may go before its last request.
boost::asio::awaitable<void> answer_task(const SharedStates& states, core::Runtime& runtime,
                                         std::shared_ptr<FileSchemeState> state,
                                         gobject_ptr<WebKitURISchemeRequest> request,
                                         FileSchemeRequest read) {
  // Copied for the log line below, because `read` is moved into the answering call.
  const std::string path = read.path;
  const std::optional<std::string> range = read.range;
  // This answer stands if the call throws, so the request is still finished, with status 500, and
  // the page is not left waiting.
  FileAnswer answer = files_empty_response(500);
  try {
    auto answering = files_scheme_answer(states, runtime, *state, std::move(read));
    answer = co_await std::move(answering);
  } catch (const std::exception& e) {
    core::log::error(log_target, "a local file request failed", {{"error", e.what()}});
  }
  core::log::debug(log_target, "local file answered",
                   {{"path", path}, {"range", range.value_or("")}, {"status", answer.status}});
  // Shared, as posted work is copied. The posted work holds the request's only reference: a
  // copy kept here could be the last one if the main thread ran first, and WebKit's request
  // must be freed on the main thread (its task's strings belong to that thread).
  auto finished = std::make_shared<FileAnswer>(std::move(answer));
  auto held = std::make_shared<gobject_ptr<WebKitURISchemeRequest>>(std::move(request));
  post_to_main([held = std::move(held), finished = std::move(finished)] {
    finish(held->get(), std::move(*finished));
  });
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* server = static_cast<FileSchemeServer*>(data);
  // Both the extra reference and the request's text are taken here, while the handler still runs
  // on the main thread. The coroutine's body starts only once it is spawned.
  auto task = answer_task(server->states, server->runtime, server->state, gobject_ref(request),
                          read_request(request));
  boost::asio::co_spawn(server->runtime.executor(), std::move(task), boost::asio::detached);
}

}  // namespace

void register_file_scheme(WebKitWebContext* context, const SharedStates& states,
                          core::Runtime& runtime) {
  // WebKit needs a null-terminated name, which a string view does not promise.
  const std::string scheme{file_scheme};
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  // The registration takes over the server and deletes it through the callback below, so it must
  // not be deleted here too.
  auto server = std::make_unique<FileSchemeServer>(states, runtime);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), on_request, server.release(),
      [](gpointer owned) { delete static_cast<FileSchemeServer*>(owned); });
}

}  // namespace zelto::desktop
