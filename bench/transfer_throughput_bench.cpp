// Upload and download throughput of the transfer client on loopback, against the tests' fake
// server: a file sent as the upload loop sends it (creation, then PATCH chunks of 8 MiB handed
// over in pieces) and fetched as a download of a signed-in client fetches it (the record, then
// the body streamed into a partial file of the file cache, its digest checked, renamed into
// place), each beside its anchor, measured in the same run: a bare request carrying the same
// bytes in one body.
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

#include "base/hex.hpp"
#include "base/sha256.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "core/api/api_client.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/chat/files/upload_loop.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::bench {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
// Sizes are counted in MiB of 1,048,576 bytes, while the speeds printed are in MB of 1,000,000.
constexpr std::size_t bytes_per_mib = 1 << 20;
constexpr const char* token = "bench";

// Decimal megabytes: 8 MiB is 8,388,608 bytes, so a transfer of 0.01 s gives 838.9 MB/s. The
// ratios do not depend on the unit, because both figures of a pair go through here.
double mb_per_s(std::size_t bytes, Clock::duration took) {
  return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(took).count();
}

// Both parameters are references that the coroutine still uses after each suspension, so the
// caller must keep the client and the bytes alive until it finishes. An empty string creates the
// upload, sends no chunk and counts as success.
asio::awaitable<bool> upload(const core::TransferClient& transfer, const std::string& bytes) {
  auto creating = core::transfer_create_upload(
      transfer, token, core::NewUpload{"bench.bin", "application/octet-stream", {}, bytes.size()});
  auto created = co_await std::move(creating);
  if (!created) co_return false;
  std::uint64_t offset = 0;
  while (offset < bytes.size()) {
    // The last chunk is whatever remains: 20 MiB goes out as 8, 8 and 4 MiB, and the default 256
    // MiB as 32 full chunks.
    const std::size_t length =
        std::min<std::size_t>(bytes.size() - offset, chat::upload_chunk_size);
    auto patching =
        core::transfer_patch_chunk(transfer, created->upload_url, token, offset,
                                   bytes.substr(offset, length), [](std::size_t, bool) {});
    auto next = co_await std::move(patching);
    if (!next) co_return false;
    // The next chunk starts at the offset the reply gives, not at offset plus length, so the loop
    // follows what the server says it holds.
    offset = *next;
  }
  co_return true;
}

// The size of the complete file the download left in the cache, 0 when it failed.
asio::awaitable<std::size_t> download(std::shared_ptr<chat::CoreClient> client,
                                      std::shared_ptr<chat::FileMemory> memory, core::Uuid id) {
  auto downloading = chat::files_download(*client, std::move(memory), id);
  auto path = co_await std::move(downloading);
  std::error_code ec;
  // On an error file_size returns the largest value of its type and sets ec, so the result counts
  // only when ec is clear. A failed download never reaches file_size and gives 0.
  const auto size = path ? std::filesystem::file_size(*path, ec) : 0;
  co_return ec ? 0 : size;
}

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  using namespace zelto;
  using namespace zelto::bench;
  std::vector<std::size_t> sizes;
  // Each argument is a whole number of MiB: "8 256" becomes 8,388,608 and 268,435,456 bytes.
  for (int i = 1; i < argc; ++i)
    sizes.push_back(std::strtoull(argv[i], nullptr, 10) * bytes_per_mib);
  if (sizes.empty()) sizes = {8 * bytes_per_mib, 256 * bytes_per_mib};

  core::Runtime runtime{2, 1};
  // The anchor PUT carries a whole file in one body, so this limit has to cover the largest size
  // measured. The default of 256 MiB fits under 300; larger arguments need this limit and the
  // anchor client's raised together.
  fake::FakeServer server{fake::FakeServerOptions{.max_body_bytes = 300 * bytes_per_mib}};
  fake::AuthModel auth;
  fake::install_auth_model(server, auth);
  // The sign-in further down uses this name and password, so the two places must change together.
  auth.add_account({"a11ce000-0000-4000-8000-000000000001", "alice", "alice@example.com", "pw",
                    std::nullopt, false});
  fake::UploadRoutes uploads;
  fake::install_upload_routes(server, uploads);
  fake::FileRoutes files;
  fake::install_file_routes(server, files, &uploads);
  std::string served;
  server.route("PUT", "anchor",
               [](const fake::CapturedRequest&) { return fake::FakeResponse::empty(204); });
  // The body is captured by reference and read at each request, so assigning served in the loop is
  // enough to change what the anchor sends.
  server.route("GET", "anchor", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, served, "application/octet-stream");
  });
  server.start();

  auto base = core::config_check_server_url(server.base_url());
  auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
  core::HttpClientOptions anchor_options;
  anchor_options.user_agent = "zelto-bench";
  anchor_options.request_timeout = std::chrono::milliseconds{0};
  // The anchor GET receives the whole file as one body, hence the same 300 MiB as on the server.
  anchor_options.max_body_bytes = 300 * bytes_per_mib;
  anchor_options.extra_ca_pem = server.ca_pem();
  auto anchor = core::HttpClient::create(runtime.executor(), anchor_options);
  if (!base || !api || !anchor) {
    std::fprintf(stderr, "could not set up the clients\n");
    return 1;
  }
  const core::TransferClient& transfer = (*api)->transfer;
  TempFolder folder;
  core::CoreConfig config;
  config.file_cache = folder.path() / "files";
  auto client = bench_signed_in_client(runtime, server, folder.path(), config, "alice", "pw");
  auto memory = std::make_shared<chat::FileMemory>();
  Rng ids(0x5eed'0007);

  std::printf("%-10s %-9s %12s %12s %8s\n", "size", "direction", "MB/s", "anchor MB/s", "ratio");
  for (const std::size_t size : sizes) {
    const std::string bytes(size, 'b');
    // Filled before the first clock starts, so this copy counts towards no measurement.
    served = bytes;

    // The four transfers run one after another, each between its own pair of clock readings, so
    // that none shares the loopback with another.
    auto start = Clock::now();
    const bool uploaded = run(runtime, upload(transfer, bytes));
    const auto upload_took = Clock::now() - start;
    start = Clock::now();
    auto put =
        run(runtime,
            (*anchor)->send(core::HttpRequest{"PUT", server.base_url() + "anchor", {}, bytes}));
    const auto put_took = Clock::now() - start;

    // The client and its file memory live through all sizes, so each size takes a new id; a
    // repeated one would name a file already downloaded.
    const core::Uuid file_id = ids.uuid();
    fake::FakeFile file{bytes};
    // Worked out here, so the server's record does not time it.
    file.sha256 = base::hex_lower(base::sha256(crypto::label_bytes(bytes)));
    files.add_file(file_id.to_string(), std::move(file));
    start = Clock::now();
    const std::size_t downloaded = run(runtime, download(client, memory, file_id));
    const auto download_took = Clock::now() - start;
    start = Clock::now();
    auto get = run(runtime, (*anchor)->send(core::HttpRequest{
                                "GET", server.base_url() + "anchor", {}, std::nullopt}));
    const auto get_took = Clock::now() - start;

    // Tested only after all four timings and before any output, so a failed size prints no row and
    // ends the program with 1. Comparing the downloaded size catches a short file as well as the 0
    // of a failure.
    if (!uploaded || !put || downloaded != size || !get || get->body.size() != size) {
      std::fprintf(stderr, "a transfer of %zu MiB failed\n", size / bytes_per_mib);
      return 1;
    }
    // Here the ratio divides speeds, not times as RatioReporter does: 400 MB/s beside an anchor of
    // 500 prints 0.80, and a lower figure means a slower client.
    const double up = mb_per_s(size, upload_took), up_anchor = mb_per_s(size, put_took);
    const double down = mb_per_s(size, download_took), down_anchor = mb_per_s(size, get_took);
    // The size cell, four digits, " MiB" and three spaces, fills the 11 columns that the header's
    // first field and its space take up.
    std::printf("%4zu MiB   %-9s %12.1f %12.1f %8.2f\n", size / bytes_per_mib, "upload", up,
                up_anchor, up / up_anchor);
    std::printf("%4zu MiB   %-9s %12.1f %12.1f %8.2f\n", size / bytes_per_mib, "download", down,
                down_anchor, down / down_anchor);
  }
  return 0;
}
