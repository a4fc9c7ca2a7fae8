// A 256 MiB file through the encrypted file road on loopback, against the tests' fake server,
// beside the plain road over the same server in the same run: the send (encrypted into its
// temporary file, uploaded in 8 MiB chunks, posted) beside the same chunks of the plain file, and
// the receive (downloaded into its ".down" file, checked and decrypted into its copy) beside the
// download of the same bytes into a file. Also a 1 MiB range read from a decrypted copy beside
// the same range of the plain file. Prints MB/s and the ratios of the encrypted roads' speeds
// over the plain ones'.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/e2e_chat_pair.hpp"
#include "bench/ratio_reporter.hpp"
#include "core/api/api_client.hpp"
#include "core/e2e/file_receive.hpp"
#include "core/e2e/file_send.hpp"
#include "core/e2e/file_upload.hpp"
#include "core/store/account_paths.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t file_bytes = std::size_t(256) << 20;
constexpr std::size_t range_bytes = std::size_t(1) << 20;
constexpr std::uint64_t seed = 0x5eed'0051;
const std::string chat_id = "c0000000-0000-4000-8000-0000000000b6";

// Alice and Bob in an encrypted chat, the file on Alice's disk, and what each road left.
class FilesWorld {
 public:
  FilesWorld() {
    fake::install_upload_routes(pair_.server, uploads_);
    fake::install_file_routes(pair_.server, files_, &uploads_);
    pair_.start();

    plain_ = pair_.folder.path() / "plain.bin";
    std::ofstream out(plain_, std::ios::binary);
    std::string block(1 << 20, '\0');
    std::uint32_t x = 7;
    for (std::size_t written = 0; written < file_bytes; written += block.size()) {
      for (char& c : block) {
        x = x * 1664525U + 1013904223U;
        c = static_cast<char>(x >> 24);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }

  // The encrypted road: one message of the file, its sender's kept copy removed after.
  bool send_encrypted() {
    e2e::EncryptedFilesMessage message;
    message.conversation_id = uuid(chat_id);
    message.client_msg_id = rng_.uuid();
    message.files.push_back({core::StagedSource{plain_}, "big.bin", "application/octet-stream"});
    auto sent = run(pair_.runtime, e2e::e2e_file_send(pair_.a1->engine, pair_.a1->token, limits(),
                                                      message, nullptr));
    if (!sent) return false;
    sent_ = *sent;
    remove_copies(*pair_.a1);
    return true;
  }

  // The plain road: the same chunk loop over the plain file's own upload.
  bool send_plain() {
    core::NewUpload upload;
    upload.name = "big.bin";
    upload.content_type = "application/octet-stream";
    upload.size = file_bytes;
    const core::TransferClient& transfer = pair_.api->transfer;
    auto created = run(pair_.runtime,
                       core::transfer_create_upload(transfer, pair_.a1->token, std::move(upload)));
    if (!created) return false;
    auto sent =
        run(pair_.runtime, e2e::e2e_upload_chunks(*pair_.a1->session, *pair_.clock, pair_.a1->token,
                                                  created->upload_url, plain_, file_bytes));
    plain_upload_ = created->attachment_id;
    return sent.ok();
  }

  bool receive_encrypted() {
    remove_copies(*pair_.b1);
    require(pair_.sync_b1(), "B1 reading the message");
    auto copy = run(pair_.runtime,
                    e2e::e2e_file_receive(pair_.b1->engine, pair_.b1->token, limits(), *sent_, 0));
    if (!copy) return false;
    copy_ = *copy;
    return fs::file_size(*copy) == file_bytes;
  }

  bool receive_plain() {
    const fs::path into = pair_.folder.path() / "plain.down";
    const int fd = ::open(into.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    core::HttpAnswerSink sink;
    sink.piece = [fd](std::string_view piece) {
      return ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    };
    auto answer = run(pair_.runtime, core::transfer_download(pair_.api->transfer, pair_.b1->token,
                                                             *plain_upload_, std::move(sink)));
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return answer.ok() && synced && fs::file_size(into) == file_bytes;
  }

  bool read_range(bool from_copy) {
    const fs::path& path = from_copy ? *copy_ : plain_;
    auto range = core::transfer_read_chunk(core::StagedSource{path}, file_bytes / 2, range_bytes);
    return range.ok() && range->size() == range_bytes;
  }

  bool has_sent() const { return sent_.has_value(); }
  bool has_plain() const { return plain_upload_.has_value(); }
  bool has_copy() const { return copy_.has_value(); }

 private:
  static core::UploadLimits limits() { return core::upload_limits_default(); }

  void remove_copies(E2eDevice& device) {
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator(core::e2e_files_dir(device.root(), uuid(device.user)), ignored)) {
      fs::remove(entry.path(), ignored);
    }
  }

  // The routes the pair's server holds stay until it has stopped.
  fake::UploadRoutes uploads_;
  fake::FileRoutes files_;
  E2eChatPair pair_{{chat_id, seed, 2, 2}};
  Rng rng_{seed};
  fs::path plain_;
  std::optional<core::Uuid> sent_;
  std::optional<core::Uuid> plain_upload_;
  std::optional<fs::path> copy_;
};

FilesWorld& world() {
  static FilesWorld made;
  return made;
}

void count_bytes(benchmark::State& state, std::size_t bytes) {
  state.counters["MB_per_second"] = benchmark::Counter(
      static_cast<double>(bytes * state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The world (two signed-in devices, their chat and the 256 MiB file) is made before the clock
// starts, so that the first case timed does not carry it.
template <class F>
void each_iteration(benchmark::State& state, F step, const char* failure) {
  world();
  for (auto _ : state) {
    if (!step()) {
      state.SkipWithError(failure);
      break;
    }
  }
}

void BM_EncryptedSend(benchmark::State& state) {
  each_iteration(
      state, [] { return world().send_encrypted(); }, "the encrypted send failed");
  count_bytes(state, file_bytes);
}

void BM_PlainSend(benchmark::State& state) {
  each_iteration(
      state, [] { return world().send_plain(); }, "the plain upload failed");
  count_bytes(state, file_bytes);
}

void BM_EncryptedReceive(benchmark::State& state) {
  if (!world().has_sent()) return state.SkipWithError("nothing was sent");
  each_iteration(
      state, [] { return world().receive_encrypted(); }, "the receive failed");
  count_bytes(state, file_bytes);
}

void BM_PlainReceive(benchmark::State& state) {
  if (!world().has_plain()) return state.SkipWithError("nothing was uploaded");
  each_iteration(
      state, [] { return world().receive_plain(); }, "the download failed");
  count_bytes(state, file_bytes);
}

void BM_CopyRange(benchmark::State& state) {
  if (!world().has_copy()) return state.SkipWithError("no decrypted copy");
  each_iteration(
      state, [] { return world().read_range(true); }, "the range was not read");
  count_bytes(state, range_bytes);
}

void BM_PlainRange(benchmark::State& state) {
  each_iteration(
      state, [] { return world().read_range(false); }, "the range was not read");
  count_bytes(state, range_bytes);
}

// The fake server keeps every upload in memory: two of each road.
BENCHMARK(BM_EncryptedSend)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlainSend)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_EncryptedReceive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlainReceive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CopyRange)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_PlainRange)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    auto ratio = [&](const char* what, const char* encrypted, const char* plain) {
      const auto e = times.seconds(encrypted);
      const auto p = times.seconds(plain);
      if (!e || !p || *e <= 0) return;
      std::printf("%s: encrypted MB/s over plain MB/s: %.2f\n", what, *p / *e);
    };
    ratio("256 MiB send (goal >= 0.5)", "BM_EncryptedSend", "BM_PlainSend");
    ratio("256 MiB receive (goal >= 0.5)", "BM_EncryptedReceive", "BM_PlainReceive");
    ratio("1 MiB range of a decrypted copy", "BM_CopyRange", "BM_PlainRange");
  });
}
