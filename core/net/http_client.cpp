#include "core/net/http_client.hpp"

#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/ascii_case.hpp"
#include "core/base/log.hpp"
#include "core/net/api_error.hpp"
#include "core/net/socket_watch.hpp"

namespace zelto::core {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

constexpr std::string_view log_target = "zelto::core::http";

// Transfers a client runs at once; more wait their turn. Over HTTP/1.1 this bounds the
// connections to the server, over HTTP/2 they share one. The queue is ours: with curl's own
// per-host limit (CURLMOPT_MAX_HOST_CONNECTIONS) libcurl 7.88 crashed in multi_done under this
// socket-action driver once transfers queued.
constexpr std::size_t max_active_transfers = 6;

// The headers of one answer; the body has its own bound in the options.
constexpr std::size_t max_header_bytes = 256 << 10;

static_assert(HttpAnswerBacklog::largest_piece == CURL_MAX_WRITE_SIZE);

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// Header lines hold the bearer token: they are wiped before curl frees them.
struct SlistDeleter {
  void operator()(curl_slist* list) const {
    for (curl_slist* node = list; node != nullptr; node = node->next) {
      OPENSSL_cleanse(node->data, std::strlen(node->data));
    }
    curl_slist_free_all(list);
  }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

CURLcode global_init() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  return code;
}

// RFC 9110 tchar.
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

bool is_header_value(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

std::string_view trim_ows(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

void wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

CoreError request_failed() { return CoreError::protocol("request failed"); }

using Completion = void(error_code, CoreResult<HttpResponse>);

struct Transfer {
  EasyPtr easy;
  SlistPtr header_lines;
  SlistPtr resolve_lines;
  HttpRequest request;  // owns the body curl sends from
  HttpResponse response;
  std::size_t max_body_bytes = 0;
  std::size_t header_bytes = 0;  // of the answer being read
  bool follows_redirects = true;

  std::size_t body_sent = 0;   // of a body handed over in pieces
  bool sink_stopped = false;   // the answer sink ended the transfer
  bool sink_receives = false;  // the final answer is a 2xx going to the sink
  // Called from the sink's backlog once its writer has caught up with a paused transfer.
  std::function<void()> resume;

  // The stall watch: when a byte last moved either way, how many curl had moved by then, and
  // whether the transfer waits for the sink's writer, which is no stall.
  Clock* stall_clock = nullptr;
  Clock::steady_time last_moved{};
  curl_off_t moved = 0;
  bool paused = false;
  // Shared with the watch's completion, which may come after the transfer has gone.
  std::shared_ptr<asio::cancellation_signal> stall_watch_end;

  bool response_started = false;  // a status line of the answer still awaited has arrived
  bool in_headers = false;
  std::optional<std::uint16_t> final_status;  // once the final answer's headers are complete
  char error_text[CURL_ERROR_SIZE] = {};

  // Boost 1.81's move assignment of any_completion_handler recurses forever: only ever
  // construct it.
  std::optional<asio::any_completion_handler<Completion>> handler;
  asio::any_io_executor work;  // keeps the awaiting side's context running meanwhile

  ~Transfer() {
    for (auto& header : request.headers) {
      if (header.sensitive) wipe(header.value);
    }
    if (request.url_sensitive) wipe(request.url);
  }

  void complete(error_code ec, CoreResult<HttpResponse> result) {
    if (!handler) return;
    auto executor = std::move(work);
    // A continuation: the awaiting side goes on on this thread once the client's handler ends,
    // rather than another thread being woken for it.
    asio::defer(executor, [h = std::move(*handler), ec, r = std::move(result)]() mutable {
      std::move(h)(ec, std::move(r));
    });
    handler.reset();
  }
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (length > max_header_bytes - std::min(max_header_bytes, t.header_bytes)) return 0;
  t.header_bytes += length;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.starts_with("HTTP/")) {
    // Each answer of a redirection chain or interim answer starts over.
    t.response_started = true;
    t.in_headers = true;
    t.header_bytes = length;
    t.final_status.reset();
    t.response.headers.clear();
    t.response.body.clear();
    t.response.status = 0;
    t.sink_receives = false;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      std::uint16_t status = 0;
      for (char c : line.substr(space + 1, 3)) {
        if (c < '0' || c > '9') break;
        status = static_cast<std::uint16_t>(status * 10 + (c - '0'));
      }
      t.response.status = status;
    }
    return length;
  }
  if (!t.in_headers) return length;  // trailers
  if (line.empty()) {
    t.in_headers = false;
    const std::uint16_t status = t.response.status;
    const bool interim = status >= 100 && status < 200;
    const bool followed = t.follows_redirects && status >= 300 && status < 400 && status != 304 &&
                          t.response.header("location").has_value();
    if (interim || followed) {
      t.response_started = false;  // the answer that counts is still to come
    } else {
      t.final_status = status;
      const auto& sink = t.request.answer_sink;
      if (sink && status >= 200 && status <= 299) {
        t.sink_receives = true;
        if (sink->head && !sink->head(t.response)) {
          t.sink_stopped = true;
          return 0;  // ends the transfer before a byte of the body is read
        }
      }
    }
    return length;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !t.response.headers.empty()) {
    auto& last = t.response.headers.back().value;
    last.push_back(' ');
    last.append(trim_ows(line));
    return length;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  HttpHeader header;
  header.name.reserve(colon);
  for (char c : line.substr(0, colon)) header.name.push_back(base::ascii_lower(c));
  header.value = std::string(trim_ows(line.substr(colon + 1)));
  t.response.headers.push_back(std::move(header));
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (t.sink_receives) {
    const auto& backlog = t.request.answer_sink->backlog;
    // Refused, curl keeps the piece and hands it over again once the transfer is resumed.
    if (backlog && !backlog->take(length, t.resume)) {
      t.paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    const auto& piece = t.request.answer_sink->piece;
    if (piece && !piece(std::string_view(data, length))) {
      t.sink_stopped = true;
      return 0;
    }
    return length;
  }
  if (length > t.max_body_bytes - std::min(t.max_body_bytes, t.response.body.size())) {
    return 0;  // CURLE_WRITE_ERROR ends the transfer
  }
  t.response.body.append(data, length);
  return length;
}

// curl's count of the bytes moved either way, which the stall watch follows.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.stall_clock != nullptr && received + sent != t.moved) {
    t.moved = received + sent;
    t.last_moved = t.stall_clock->steady_now();
  }
  return 0;
}

// Hands the body over no further than the end of the current piece, telling the observer when a
// piece begins.
size_t on_read_piece(char* buffer, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string& body = *t.request.body;
  const HttpBodyPieces& pieces = *t.request.body_pieces;
  if (t.body_sent >= body.size()) return 0;
  const std::size_t piece_size = std::max<std::size_t>(pieces.piece_size, 1);
  const std::size_t piece_end = std::min(body.size(), (t.body_sent / piece_size + 1) * piece_size);
  if (t.body_sent % piece_size == 0 && pieces.observer) {
    pieces.observer(piece_end, piece_end == body.size());
  }
  const std::size_t length = std::min(size * count, piece_end - t.body_sent);
  std::memcpy(buffer, body.data() + t.body_sent, length);
  t.body_sent += length;
  return length;
}

// A body in pieces is never sent twice: curl would send it again on a reused connection that
// broke, after the server may have kept part of it. The request fails instead, and the caller
// goes on from what the server reports.
int refuse_rewind(void*, curl_off_t, int) { return CURL_SEEKFUNC_CANTSEEK; }

std::vector<X509Ptr> read_certificates(std::string_view pem, std::string& error) {
  std::vector<X509Ptr> certs;
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) {
    error = "out of memory";
    return certs;
  }
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    certs.emplace_back(cert);
  }
  if (certs.empty()) error = "no certificate in the extra trust roots";
  return certs;
}

}  // namespace

// Ends the clients of an execution context when it shuts down: their pending transfers own the
// awaiting coroutines, which own the clients, so nothing else would ever free them.
class HttpClientService : public asio::execution_context::service {
 public:
  using key_type = HttpClientService;
  static asio::execution_context::id id;

  explicit HttpClientService(asio::execution_context& context) : service(context) {}

  void add(const std::shared_ptr<HttpClient::Impl>& impl);
  void shutdown() override;

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<HttpClient::Impl>> clients_;
};

asio::execution_context::id HttpClientService::id;

namespace {

// Work the strand queues while a handler of it runs on one of the executor's threads is taken up
// by that thread once the handler ends: a request passes between the strand, the reactor and the
// awaiting side several times, and each pass would otherwise wake another thread.
asio::any_io_executor follow_on(asio::any_io_executor executor) {
  return asio::prefer(std::move(executor), asio::execution::relationship.continuation);
}

}  // namespace

struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
  Impl(asio::any_io_executor executor, HttpClientOptions opts)
      : strand(asio::make_strand(follow_on(std::move(executor)))),
        options(std::move(opts)),
        timer(strand) {
    if (!options.stall_clock) options.stall_clock = std::make_shared<SystemClock>();
  }

  ~Impl() {
    shutdown();
    idle_easies.clear();
    multi.reset();  // may still tell about sockets it closes
    sockets.clear();
  }

  asio::strand<asio::any_io_executor> strand;
  HttpClientOptions options;
  std::vector<X509Ptr> extra_roots;
  MultiPtr multi;
  // Handles of ended transfers, kept for the next ones: a new handle allocates and frees curl's
  // buffers for every request.
  std::vector<EasyPtr> idle_easies;
  asio::steady_timer timer;
  std::unordered_map<curl_socket_t, std::shared_ptr<SocketWatch>> sockets;
  // The sockets of the connections this client opened, until curl closes them: their watches
  // stay with the reactor while a connection rests between transfers.
  std::unordered_set<curl_socket_t> own_sockets;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> transfers;  // in curl's hands
  std::deque<std::shared_ptr<Transfer>> waiting;                   // for a free place among them
  std::atomic<std::size_t> connections{0};
  bool closed = false;
  // curl asked for its time-out at once; the run is queued on the strand.
  bool timeout_due_now = false;
  bool timeout_run_queued = false;
  // When curl's time-out is due, if it asked for one; the timer may be set to end sooner.
  std::optional<asio::steady_timer::time_point> timeout_due;
  bool timer_armed = false;  // a wait of the timer is queued

  CoreResult<void> init();
  CoreResult<std::shared_ptr<Transfer>> prepare(HttpRequest request);
  bool configure(Transfer& transfer);
  void start(std::shared_ptr<Transfer> transfer);
  void activate(std::shared_ptr<Transfer> transfer);
  void admit_waiting();
  void abort(const std::shared_ptr<Transfer>& transfer);
  void resume(const std::shared_ptr<Transfer>& transfer);
  void shutdown();
  static asio::awaitable<void> watch_stall(std::weak_ptr<Impl> client,
                                           std::weak_ptr<Transfer> transfer,
                                           std::shared_ptr<Clock> clock, Clock::duration limit);
  void stall(const std::shared_ptr<Transfer>& transfer);

  void socket_action(curl_socket_t fd, int flags);
  void finish_done_transfers();
  CoreResult<HttpResponse> outcome(Transfer& transfer, CURLcode code);
  void release(Transfer& transfer);
  void watch(const std::shared_ptr<SocketWatch>& w);
  void wait_ready(const std::shared_ptr<SocketWatch>& w, bool read);

  struct StartTransfer;

  static int on_socket(CURL*, curl_socket_t fd, int what, void* user, void*);
  static int on_timer(CURLM*, long timeout_ms, void* user);
  void arm_timer(asio::steady_timer::time_point at);
  static CURLcode on_ssl_context(CURL*, void* ssl_context, void* user);
  static curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* address);
  static int on_close_socket(void* user, curl_socket_t fd);
};

void HttpClientService::add(const std::shared_ptr<HttpClient::Impl>& impl) {
  std::lock_guard lock(mutex_);
  std::erase_if(clients_, [](const auto& weak) { return weak.expired(); });
  clients_.push_back(impl);
}

void HttpClientService::shutdown() {
  std::vector<std::weak_ptr<HttpClient::Impl>> clients;
  {
    std::lock_guard lock(mutex_);
    clients.swap(clients_);
  }
  for (auto& weak : clients) {
    if (auto impl = weak.lock()) impl->shutdown();
  }
}

CoreResult<void> HttpClient::Impl::init() {
  if (CURLcode code = global_init(); code != CURLE_OK) {
    return fail(CoreError::bad_config(std::string("http client: ") + curl_easy_strerror(code)));
  }
  if (!is_header_value(options.user_agent)) {
    return fail(CoreError::bad_config("http client: the user agent is not a valid header value"));
  }
  if (!options.extra_ca_pem.empty()) {
    std::string error;
    extra_roots = read_certificates(options.extra_ca_pem, error);
    if (extra_roots.empty()) return fail(CoreError::bad_config("http client: " + error));
  }
  multi.reset(curl_multi_init());
  if (!multi) return fail(CoreError::bad_config("http client: could not create a transfer pool"));
  curl_multi_setopt(multi.get(), CURLMOPT_SOCKETFUNCTION, &Impl::on_socket);
  curl_multi_setopt(multi.get(), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi.get(), CURLMOPT_TIMERFUNCTION, &Impl::on_timer);
  curl_multi_setopt(multi.get(), CURLMOPT_TIMERDATA, this);
  curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  return {};
}

CoreResult<std::shared_ptr<Transfer>> HttpClient::Impl::prepare(HttpRequest request) {
  auto t = std::make_shared<Transfer>();
  t->request = std::move(request);
  t->max_body_bytes = options.max_body_bytes;
  t->follows_redirects = options.max_redirects != 0;
  const HttpRequest& r = t->request;

  if (!is_token(r.method)) return fail(request_failed());
  for (const auto& header : r.headers) {
    if (!is_token(header.name) || !is_header_value(header.value)) {
      if (!options.quiet)
        log::debug(log_target, "request refused: invalid header",
                   {{"header", header.sensitive ? std::string_view("(sensitive)")
                                                : std::string_view(header.name)}});
      return fail(request_failed());
    }
  }
  return t;
}

namespace {

// "host:port:addr1,addr2" for curl's own address cache, from the URL curl is given.
bool resolve_line(Transfer& t) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(parsed, &curl_url_cleanup);
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, t.request.url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    return false;
  }
  std::string line(host);
  curl_free(host);
  if (curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) return false;
  line += ':';
  line += port;
  curl_free(port);
  char separator = ':';
  for (const auto& address : t.request.host_addresses) {
    line += separator;
    line += address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    separator = ',';
  }
  t.resolve_lines.reset(curl_slist_append(nullptr, line.c_str()));
  return t.resolve_lines != nullptr;
}

}  // namespace

// On the strand: every curl call of a client happens there.
bool HttpClient::Impl::configure(Transfer& t) {
  const HttpRequest& r = t.request;
  bool has_content_type = false;
  bool has_expect = false;
  for (const auto& header : r.headers) {
    has_content_type |= base::ascii_iequals(header.name, "content-type");
    has_expect |= base::ascii_iequals(header.name, "expect");
  }

  if (!idle_easies.empty()) {
    t.easy = std::move(idle_easies.back());
    idle_easies.pop_back();
    curl_easy_reset(t.easy.get());  // nothing of the last transfer's options stays
  } else {
    t.easy.reset(curl_easy_init());
  }
  if (!t.easy) return false;
  CURL* e = t.easy.get();

  curl_slist* lines = nullptr;
  auto add_line = [&](std::string line) {
    curl_slist* next = curl_slist_append(lines, line.c_str());
    wipe(line);
    if (next == nullptr) return false;
    lines = next;
    return true;
  };
  bool lines_ok = true;
  for (const auto& header : r.headers) {
    // "name:" would remove the header; "name;" sends it with an empty value.
    lines_ok &= header.value.empty() ? add_line(header.name + ";")
                                     : add_line(header.name + ": " + header.value);
  }
  // Methods that carry a body send "Content-Length: 0" when they have none.
  const bool sends_body = r.method != "HEAD" && (r.body || r.method == "POST" ||
                                                 r.method == "PUT" || r.method == "PATCH");
  if (sends_body) {
    // No form content type of curl's own, and no wait for "100 Continue".
    if (!has_content_type) lines_ok &= add_line("Content-Type:");
    if (!has_expect) lines_ok &= add_line("Expect:");
  }
  t.header_lines.reset(lines);
  if (!lines_ok) return false;

  const char* protocols = options.https_only ? "https" : "http,https";
  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok &= curl_easy_setopt(e, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, r.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, protocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  set(CURLOPT_FOLLOWLOCATION, options.max_redirects != 0 ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, options.max_redirects);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.request_timeout.count()));
  // The stall time-out is watched here, on the client's clock, not by curl's speed check: curl
  // measures on the system's clock alone.
  if (options.stall_timeout.count() > 0) {
    t.stall_clock = options.stall_clock.get();
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &on_progress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&t));
  }
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  set(CURLOPT_PIPEWAIT, 1L);
  set(CURLOPT_USERAGENT, options.user_agent.c_str());
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!extra_roots.empty()) {
    set(CURLOPT_SSL_CTX_FUNCTION, &Impl::on_ssl_context);
    set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
  }
  if (options.no_proxy) {
    set(CURLOPT_PROXY, "");  // an empty proxy also silences the environment's
    set(CURLOPT_NOPROXY, "*");
  }
  set(CURLOPT_OPENSOCKETFUNCTION, &Impl::on_open_socket);
  set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
  set(CURLOPT_CLOSESOCKETFUNCTION, &Impl::on_close_socket);
  set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
  if (!r.host_addresses.empty()) {
    if (!resolve_line(t)) return false;
    set(CURLOPT_RESOLVE, t.resolve_lines.get());
  }
  set(CURLOPT_HEADERFUNCTION, &on_header);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
  set(CURLOPT_WRITEFUNCTION, &on_body);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  set(CURLOPT_ERRORBUFFER, t.error_text);
  set(CURLOPT_HTTPHEADER, t.header_lines.get());

  if (r.method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (sends_body) {
    static const char empty[] = "";
    const std::string_view body = r.body ? std::string_view(*r.body) : std::string_view(empty);
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (r.body && r.body_pieces) {
      set(CURLOPT_READFUNCTION, &on_read_piece);
      set(CURLOPT_READDATA, static_cast<void*>(&t));
      set(CURLOPT_SEEKFUNCTION, &refuse_rewind);
    } else {
      set(CURLOPT_POSTFIELDS, body.data());
    }
    if (r.method != "POST") set(CURLOPT_CUSTOMREQUEST, r.method.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (r.method != "GET") set(CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  return ok;
}

void HttpClient::Impl::start(std::shared_ptr<Transfer> transfer) {
  if (closed) {
    transfer->complete(asio::error::operation_aborted, fail(request_failed()));
    return;
  }
  if (transfers.size() >= max_active_transfers) {
    waiting.push_back(std::move(transfer));
    return;
  }
  activate(std::move(transfer));
}

void HttpClient::Impl::activate(std::shared_ptr<Transfer> transfer) {
  if (!configure(*transfer)) {
    transfer->complete({}, fail(request_failed()));
    return;
  }
  if (transfer->request.answer_sink && transfer->request.answer_sink->backlog) {
    // Runs on the writer's thread: the transfer goes on on the strand.
    transfer->resume = [weak_self = weak_from_this(), weak_transfer = std::weak_ptr(transfer)] {
      auto self = weak_self.lock();
      if (!self) return;
      asio::post(self->strand, [self, weak_transfer] {
        if (auto t = weak_transfer.lock()) self->resume(t);
      });
    };
  }
  CURL* easy = transfer->easy.get();
  transfers.emplace(easy, transfer);
  if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
    transfers.erase(easy);
    release(*transfer);
    transfer->complete({}, fail(request_failed()));
    return;
  }
  if (transfer->stall_clock != nullptr) {
    transfer->last_moved = transfer->stall_clock->steady_now();
    auto watching =
        watch_stall(weak_from_this(), transfer, options.stall_clock, options.stall_timeout);
    auto end = std::make_shared<asio::cancellation_signal>();
    transfer->stall_watch_end = end;
    asio::co_spawn(strand, std::move(watching),
                   asio::bind_cancellation_slot(end->slot(), [end](std::exception_ptr) {}));
  }
}

// On the strand, beside curl's calls: sleeps until the transfer could have stalled, and ends it
// once no byte has moved for the stall time-out. The release of the transfer ends the watch.
asio::awaitable<void> HttpClient::Impl::watch_stall(std::weak_ptr<Impl> weak_self,
                                                    std::weak_ptr<Transfer> weak_transfer,
                                                    std::shared_ptr<Clock> clock,
                                                    Clock::duration limit) {
  for (;;) {
    Clock::steady_time due;
    {
      auto self = weak_self.lock();
      auto t = weak_transfer.lock();
      if (!self || !t || !t->easy) co_return;
      // Time spent waiting for the sink's writer counts as bytes moving.
      if (t->paused) t->last_moved = clock->steady_now();
      due = t->last_moved + limit;
      if (clock->steady_now() >= due) {
        self->stall(t);
        co_return;
      }
    }
    co_await clock->sleep_until(due);
  }
}

void HttpClient::Impl::stall(const std::shared_ptr<Transfer>& transfer) {
  auto it = transfers.find(transfer->easy.get());
  if (it == transfers.end() || it->second != transfer) return;
  transfers.erase(it);
  std::snprintf(transfer->error_text, sizeof transfer->error_text, "no byte moved for %lld s",
                static_cast<long long>(options.stall_timeout.count()));
  auto result = outcome(*transfer, CURLE_OPERATION_TIMEDOUT);
  release(*transfer);
  transfer->complete({}, std::move(result));
  admit_waiting();
}

void HttpClient::Impl::admit_waiting() {
  while (!closed && !waiting.empty() && transfers.size() < max_active_transfers) {
    auto next = std::move(waiting.front());
    waiting.pop_front();
    activate(std::move(next));
  }
}

void HttpClient::Impl::abort(const std::shared_ptr<Transfer>& transfer) {
  if (auto queued = std::find(waiting.begin(), waiting.end(), transfer); queued != waiting.end()) {
    waiting.erase(queued);
    transfer->complete(asio::error::operation_aborted, fail(request_failed()));
    return;
  }
  auto it = transfers.find(transfer->easy.get());
  if (it == transfers.end() || it->second != transfer) return;
  transfers.erase(it);
  release(*transfer);
  transfer->complete(asio::error::operation_aborted, fail(request_failed()));
  admit_waiting();
}

// Only here, on the strand that drives the transfer pool, may a paused transfer go on. curl may
// hand the kept piece over at once, from within curl_easy_pause.
void HttpClient::Impl::resume(const std::shared_ptr<Transfer>& transfer) {
  auto it = transfers.find(transfer->easy.get());
  if (it == transfers.end() || it->second != transfer) return;
  transfer->paused = false;
  if (transfer->stall_clock != nullptr) transfer->last_moved = transfer->stall_clock->steady_now();
  curl_easy_pause(transfer->easy.get(), CURLPAUSE_CONT);
  finish_done_transfers();
}

void HttpClient::Impl::shutdown() {
  if (closed) return;
  closed = true;
  auto ending = std::move(transfers);
  transfers.clear();
  auto queued = std::move(waiting);
  waiting.clear();
  for (auto& [easy, transfer] : ending) {
    release(*transfer);
    transfer->complete(asio::error::operation_aborted, fail(request_failed()));
  }
  for (auto& transfer : queued) {
    transfer->complete(asio::error::operation_aborted, fail(request_failed()));
  }
  timer.cancel();
}

// The easy handle goes here, on the strand: the awaiting side may drop the transfer anywhere.
void HttpClient::Impl::release(Transfer& t) {
  if (multi && t.easy && curl_multi_remove_handle(multi.get(), t.easy.get()) == CURLM_OK &&
      !closed && idle_easies.size() < max_active_transfers) {
    idle_easies.push_back(std::move(t.easy));
  }
  t.easy.reset();
  t.header_lines.reset();
  if (t.stall_watch_end) t.stall_watch_end->emit(asio::cancellation_type::terminal);
}

void HttpClient::Impl::socket_action(curl_socket_t fd, int flags) {
  if (closed) return;
  int running = 0;
  curl_multi_socket_action(multi.get(), fd, flags, &running);
  finish_done_transfers();
}

void HttpClient::Impl::finish_done_transfers() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    auto it = transfers.find(easy);
    if (it == transfers.end()) continue;
    auto transfer = std::move(it->second);
    transfers.erase(it);
    auto result = outcome(*transfer, code);
    release(*transfer);
    transfer->complete({}, std::move(result));
  }
  admit_waiting();
}

CoreResult<HttpResponse> HttpClient::Impl::outcome(Transfer& t, CURLcode code) {
  long opened = 0;
  if (curl_easy_getinfo(t.easy.get(), CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK && opened > 0) {
    connections += static_cast<std::size_t>(opened);
  }
  if (t.sink_stopped) {
    t.response.body_complete = false;
    return std::move(t.response);
  }
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<std::uint16_t>(status);
    return std::move(t.response);
  }
  if (t.final_status && (*t.final_status < 200 || *t.final_status > 299)) {
    // The status of an error answer still decides its error; its body is lost.
    t.response.status = *t.final_status;
    t.response.body.clear();
    t.response.body_complete = false;
    return std::move(t.response);
  }
  // The refused rewind of a body in pieces means its connection broke while it was sent.
  if (code == CURLE_SEND_FAIL_REWIND && t.request.body_pieces) code = CURLE_SEND_ERROR;
  TransportFailure failure{
      static_cast<int>(code), t.response_started,
      t.error_text[0] != '\0' ? std::string(t.error_text) : std::string(curl_easy_strerror(code))};
  if (!options.quiet) {
    log::debug(log_target, "request failed",
               {{"curl_code", static_cast<int>(code)}, {"detail", failure.detail}});
  }
  return fail(api_error_from_transport(failure));
}

void HttpClient::Impl::watch(const std::shared_ptr<SocketWatch>& w) {
  if (closed) return;
  if ((w->wanted & CURL_POLL_IN) != 0 && !w->read_waiting) wait_ready(w, true);
  if ((w->wanted & CURL_POLL_OUT) != 0 && !w->write_waiting) wait_ready(w, false);

  // The reactor reports edges, curl expects levels. A read wait looks for a byte already waiting
  // itself (below); readiness to write that is already there (or that came while no wait was
  // queued) would otherwise never be reported.
  if (w->recheck_posted || (w->wanted & CURL_POLL_OUT) == 0) return;
  pollfd p{w->fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0 || p.revents == 0) return;
  int flags = 0;
  if ((p.revents & POLLHUP) != 0) flags |= CURL_CSELECT_IN;
  if ((p.revents & POLLOUT) != 0) flags |= CURL_CSELECT_OUT;
  if ((p.revents & (POLLERR | POLLNVAL)) != 0) flags |= CURL_CSELECT_ERR;
  w->recheck_posted = true;
  // Queued behind the running handler of the strand, on this thread.
  asio::defer(strand, [weak_self = weak_from_this(), weak_watch = std::weak_ptr(w), flags] {
    auto self = weak_self.lock();
    auto watch = weak_watch.lock();
    if (!self || !watch) return;
    watch->recheck_posted = false;
    // Only what curl still waits for: an event it no longer expects can reach a transfer that
    // has moved on.
    if (const int due = flags & (watch->wanted | CURL_CSELECT_ERR); due != 0) {
      self->socket_action(watch->fd, due);
    }
    if (auto still = weak_watch.lock()) self->watch(still);
  });
}

void HttpClient::Impl::wait_ready(const std::shared_ptr<SocketWatch>& w, bool read) {
  (read ? w->read_waiting : w->write_waiting) = true;
  auto ready = asio::bind_executor(
      strand,
      [weak_self = weak_from_this(), weak_watch = std::weak_ptr(w), read](error_code ec, auto...) {
        auto self = weak_self.lock();
        auto watch = weak_watch.lock();
        if (!self || !watch) return;
        (read ? watch->read_waiting : watch->write_waiting) = false;
        if (ec == asio::error::operation_aborted) return;
        const int direction = read ? CURL_POLL_IN : CURL_POLL_OUT;
        if ((watch->wanted & direction) != 0) {
          // The end of the stream is for curl to read.
          const bool ok = !ec || (read && ec == asio::error::eof);
          self->socket_action(watch->fd,
                              !ok ? CURL_CSELECT_ERR : (read ? CURL_CSELECT_IN : CURL_CSELECT_OUT));
        }
        if (auto still = weak_watch.lock()) self->watch(still);
      });
  if (read) {
    // A peek, not a bare wait: the reactor tries it at once, which finds a byte already waiting
    // without re-arming the descriptor (a re-arm reports the socket writable too, an event of
    // its own for another thread to take), and it leaves the byte for curl.
    w->socket.async_receive(asio::buffer(&w->peeked, 1), asio::socket_base::message_peek,
                            std::move(ready));
  } else {
    w->socket.async_wait(asio::socket_base::wait_write, std::move(ready));
  }
}

namespace {

// Puts the connect step's address in place of the one curl asked for; false when it refuses.
bool redirect_connection(const HttpClientOptions& options, curl_sockaddr& address) {
  asio::ip::tcp::endpoint asked;
  if (address.family == AF_INET && address.addrlen >= sizeof(sockaddr_in)) {
    std::memcpy(asked.data(), &address.addr, sizeof(sockaddr_in));
  } else if (address.family == AF_INET6 && address.addrlen >= sizeof(sockaddr_in6)) {
    std::memcpy(asked.data(), &address.addr, sizeof(sockaddr_in6));
  } else {
    return false;
  }
  const auto target = options.connect_step(asked);
  if (!target) return false;
  // curl's address buffer holds any socket address (it is a sockaddr_storage underneath).
  std::memcpy(&address.addr, target->data(), target->size());
  address.addrlen = static_cast<unsigned int>(target->size());
  address.family = target->protocol().family();
  return true;
}

}  // namespace

// Every connection's socket is opened here, so that the client knows the sockets it may keep
// watching. The connect step may send the connection elsewhere: curl connects to the address it
// leaves in `address`.
curl_socket_t HttpClient::Impl::on_open_socket(void* user, curlsocktype purpose,
                                               curl_sockaddr* address) {
  auto& self = *static_cast<Impl*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  if (self.options.connect_step && !redirect_connection(self.options, *address)) {
    return CURL_SOCKET_BAD;
  }
  const curl_socket_t fd = ::socket(address->family, address->socktype, address->protocol);
  if (fd != CURL_SOCKET_BAD) self.own_sockets.insert(fd);
  return fd;
}

// Every socket this client opened is closed here, the watch first: the reactor must let go of
// the descriptor before its number can be handed out again.
int HttpClient::Impl::on_close_socket(void* user, curl_socket_t fd) {
  auto& self = *static_cast<Impl*>(user);
  self.own_sockets.erase(fd);
  if (auto it = self.sockets.find(fd); it != self.sockets.end()) {
    it->second->stop();
    self.sockets.erase(it);
  }
  return ::close(fd);
}

int HttpClient::Impl::on_socket(CURL*, curl_socket_t fd, int what, void* user, void*) {
  auto& self = *static_cast<Impl*>(user);
  if (what == CURL_POLL_REMOVE) {
    auto it = self.sockets.find(fd);
    if (it == self.sockets.end()) return 0;
    if (self.own_sockets.contains(fd)) {
      // A connection at rest, taken up again by a later transfer: registering its descriptor
      // anew for every request cost three system calls.
      it->second->rest();
      return 0;
    }
    // Stopped here, not when the last holder lets go: a running wait may still hold it.
    it->second->stop();
    self.sockets.erase(it);
    return 0;
  }
  auto& slot = self.sockets[fd];
  if (!slot) {
    auto w = std::make_shared<SocketWatch>(self.strand, fd);
    error_code ec;
    w->assign(ec);
    if (ec) {
      self.sockets.erase(fd);
      return -1;
    }
    slot = std::move(w);
  }
  slot->wanted = what;
  if (!self.closed) self.watch(slot);
  return 0;
}

int HttpClient::Impl::on_timer(CURLM*, long timeout_ms, void* user) {
  auto& self = *static_cast<Impl*>(user);
  // Each call replaces the one before, a due-now run still queued included. The timer itself is
  // left as it is wherever it can be: cancelling or moving a wait hands its end to another
  // thread, and curl asks for a new time-out with every request.
  self.timeout_due_now = false;
  self.timeout_due.reset();
  if (timeout_ms < 0 || self.closed) return 0;
  if (timeout_ms == 0) {
    // Asked for with every transfer added. curl must not be called from its own callback, so
    // the run waits for the current handler to end; queued behind it on this thread rather than
    // through the reactor's timer queue, which wakes another thread to take it.
    self.timeout_due_now = true;
    if (!self.timeout_run_queued) {
      self.timeout_run_queued = true;
      asio::defer(self.strand, [weak_self = self.weak_from_this()] {
        auto impl = weak_self.lock();
        if (!impl) return;
        impl->timeout_run_queued = false;
        if (!std::exchange(impl->timeout_due_now, false)) return;
        impl->socket_action(CURL_SOCKET_TIMEOUT, 0);
      });
    }
    return 0;
  }
  const auto due = asio::steady_timer::clock_type::now() + std::chrono::milliseconds(timeout_ms);
  self.timeout_due = due;
  // A wait that ends no later serves: once it ends, it waits on for the time asked for then.
  if (self.timer_armed && self.timer.expiry() <= due) return 0;
  self.arm_timer(due);
  return 0;
}

void HttpClient::Impl::arm_timer(asio::steady_timer::time_point at) {
  timer_armed = true;
  timer.expires_at(at);
  timer.async_wait(asio::bind_executor(strand, [weak_self = weak_from_this()](error_code ec) {
    auto impl = weak_self.lock();
    if (!impl || ec == asio::error::operation_aborted) return;
    impl->timer_armed = false;
    if (impl->closed || !impl->timeout_due) return;
    if (const auto due = *impl->timeout_due; asio::steady_timer::clock_type::now() < due) {
      impl->arm_timer(due);
      return;
    }
    impl->timeout_due.reset();
    impl->socket_action(CURL_SOCKET_TIMEOUT, 0);
  }));
}

CURLcode HttpClient::Impl::on_ssl_context(CURL*, void* ssl_context, void* user) {
  auto& self = *static_cast<Impl*>(user);
  // Added to the store curl filled from the system's roots, so those stay trusted.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  if (store == nullptr) return CURLE_SSL_CERTPROBLEM;
  for (const auto& cert : self.extra_roots) {
    if (X509_STORE_add_cert(store, cert.get()) != 1) return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

std::optional<std::string_view> HttpResponse::header(std::string_view lower_case_name) const {
  for (const auto& h : headers) {
    if (h.name == lower_case_name) return std::string_view(h.value);
  }
  return std::nullopt;
}

CoreResult<std::shared_ptr<HttpClient>> HttpClient::create(asio::any_io_executor executor,
                                                           HttpClientOptions options) {
  auto& service =
      asio::use_service<HttpClientService>(asio::query(executor, asio::execution::context));
  auto impl = std::make_shared<Impl>(std::move(executor), std::move(options));
  if (auto ready = impl->init(); !ready) return fail(std::move(ready).error());
  service.add(impl);
  return std::make_shared<HttpClient>(std::move(impl));
}

HttpClient::HttpClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpClient::~HttpClient() {
  asio::post(impl_->strand, [impl = impl_] { impl->shutdown(); });
}

std::size_t HttpClient::connections_opened() const { return impl_->connections.load(); }

// Hands the transfer to the strand, with the awaiting coroutine's handler and cancellation.
struct HttpClient::Impl::StartTransfer {
  std::shared_ptr<Impl> impl;
  std::shared_ptr<Transfer> transfer;

  template <class Handler>
  void operator()(Handler handler) {
    transfer->work = asio::prefer(asio::get_associated_executor(handler, impl->strand),
                                  asio::execution::outstanding_work.tracked);
    transfer->handler.emplace(std::move(handler));
    // The type-erased handler hands on a slot of its own; the caller's is taken by then.
    auto slot = asio::get_associated_cancellation_slot(*transfer->handler);
    if (slot.is_connected()) {
      slot.assign([weak_impl = std::weak_ptr(impl),
                   weak_transfer = std::weak_ptr(transfer)](asio::cancellation_type type) {
        if (type == asio::cancellation_type::none) return;
        auto owner = weak_impl.lock();
        if (!owner) return;
        asio::post(owner->strand, [owner, weak_transfer] {
          if (auto t = weak_transfer.lock()) owner->abort(t);
        });
      });
    }
    asio::dispatch(impl->strand, [owner = impl, t = std::move(transfer)]() mutable {
      owner->start(std::move(t));
    });
  }
};

asio::awaitable<CoreResult<HttpResponse>> HttpClient::send(HttpRequest request) {
  auto impl = impl_;
  auto prepared = impl->prepare(std::move(request));
  if (!prepared) co_return fail(std::move(prepared).error());
  // Named, not a temporary of the co_await expression: g++ 12 destroys such temporaries twice.
  Impl::StartTransfer start{impl, std::move(prepared).value()};
  auto result = co_await asio::async_initiate<const asio::use_awaitable_t<>&, Completion>(
      std::move(start), asio::use_awaitable);
  co_return result;
}

}  // namespace zelto::core
