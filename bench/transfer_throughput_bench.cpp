// Upload and download throughput of the transfer client on loopback, against the tests' fake
// server: a file sent as the upload loop sends it (creation, then PATCH chunks of 8 MiB handed
// over in pieces) and fetched as a download streams it (into a sink), each beside its anchor,
// measured in the same run: a bare request carrying the same bytes in one body.
//
//   zelto_bench_transfer_throughput [MiB ...]     (default: 8 256)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/api/api_client.hpp"
#include "core/chat/files/upload_loop.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::bench {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
constexpr std::size_t mib = 1 << 20;
constexpr const char* token = "bench";

template <class T>
asio::awaitable<std::optional<T>> optional_of(asio::awaitable<T> task) {
  co_return co_await std::move(task);
}

template <class T>
T run(core::Runtime& runtime, asio::awaitable<T> task) {
  return *asio::co_spawn(runtime.executor(), optional_of(std::move(task)), asio::use_future).get();
}

double mb_per_s(std::size_t bytes, Clock::duration took) {
  return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(took).count();
}

asio::awaitable<bool> upload(const core::TransferClient& transfer, const std::string& bytes) {
  auto creating = core::transfer_create_upload(
      transfer, token, core::NewUpload{"bench.bin", "application/octet-stream", {}, bytes.size()});
  auto created = co_await std::move(creating);
  if (!created) co_return false;
  std::uint64_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t length =
        std::min<std::size_t>(bytes.size() - offset, chat::upload_chunk_size);
    auto patching =
        core::transfer_patch_chunk(transfer, created->upload_url, token, offset,
                                   bytes.substr(offset, length), [](std::size_t, bool) {});
    auto next = co_await std::move(patching);
    if (!next) co_return false;
    offset = *next;
  }
  co_return true;
}

asio::awaitable<std::size_t> download(const core::TransferClient& transfer) {
  std::size_t received = 0;
  core::HttpAnswerSink sink{{}, [&](std::string_view piece) {
                              received += piece.size();
                              return true;
                            }};
  auto fetching = core::transfer_fetch(transfer, token, "v1/files/bench", std::move(sink));
  auto answer = co_await std::move(fetching);
  co_return answer ? received : 0;
}

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  using namespace zelto;
  using namespace zelto::bench;
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10) * mib);
  if (sizes.empty()) sizes = {8 * mib, 256 * mib};

  core::Runtime runtime{2, 1};
  fake::FakeServer server{fake::FakeServerOptions{.max_body_bytes = 300 * mib}};
  fake::UploadRoutes uploads;
  fake::install_upload_routes(server, uploads);
  std::string served;
  server.route("GET", "v1/files/bench", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, served, "application/octet-stream");
  });
  server.route("PUT", "anchor",
               [](const fake::CapturedRequest&) { return fake::FakeResponse::empty(204); });
  server.route("GET", "anchor", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, served, "application/octet-stream");
  });
  server.start();

  auto base = core::config_check_server_url(server.base_url());
  auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
  core::HttpClientOptions anchor_options;
  anchor_options.user_agent = "zelto-bench";
  anchor_options.request_timeout = std::chrono::milliseconds{0};
  anchor_options.max_body_bytes = 300 * mib;
  anchor_options.extra_ca_pem = server.ca_pem();
  auto anchor = core::HttpClient::create(runtime.executor(), anchor_options);
  if (!base || !api || !anchor) {
    std::fprintf(stderr, "could not set up the clients\n");
    return 1;
  }
  const core::TransferClient& transfer = (*api)->transfer;

  std::printf("%-10s %-9s %12s %12s %8s\n", "size", "direction", "MB/s", "anchor MB/s", "ratio");
  for (const std::size_t size : sizes) {
    const std::string bytes(size, 'b');
    served = bytes;

    auto start = Clock::now();
    const bool uploaded = run(runtime, upload(transfer, bytes));
    const auto upload_took = Clock::now() - start;
    start = Clock::now();
    auto put =
        run(runtime,
            (*anchor)->send(core::HttpRequest{"PUT", server.base_url() + "anchor", {}, bytes}));
    const auto put_took = Clock::now() - start;

    start = Clock::now();
    const std::size_t downloaded = run(runtime, download(transfer));
    const auto download_took = Clock::now() - start;
    start = Clock::now();
    auto get = run(runtime, (*anchor)->send(core::HttpRequest{
                                "GET", server.base_url() + "anchor", {}, std::nullopt}));
    const auto get_took = Clock::now() - start;

    if (!uploaded || !put || downloaded != size || !get || get->body.size() != size) {
      std::fprintf(stderr, "a transfer of %zu MiB failed\n", size / mib);
      return 1;
    }
    const double up = mb_per_s(size, upload_took), up_anchor = mb_per_s(size, put_took);
    const double down = mb_per_s(size, download_took), down_anchor = mb_per_s(size, get_took);
    std::printf("%4zu MiB   %-9s %12.1f %12.1f %8.2f\n", size / mib, "upload", up, up_anchor,
                up / up_anchor);
    std::printf("%4zu MiB   %-9s %12.1f %12.1f %8.2f\n", size / mib, "download", down, down_anchor,
                down / down_anchor);
  }
  return 0;
}
