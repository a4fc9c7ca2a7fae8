// The encrypted file format's throughput beside raw AES-256-GCM over the same 64 KiB segments
// with the same key, in the same run: encrypting and decrypting 64 MiB in memory, and between
// files in a temporary folder through the jobs. The ratios at the end are the format's speed
// over the bare cipher's (the goal: at least 0.5); SHA-256 alone over the plaintext is the
// ceiling of the in-memory ones, as the format hashes beside the cipher on a second thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/file_jobs.hpp"
#include "chat-e2e/crypto/aes256_gcm.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::bench {
namespace {

namespace fs = std::filesystem;
using chat_e2e::FileKey;

constexpr std::size_t file_bytes = std::size_t(64) << 20;
constexpr std::size_t segment = chat_e2e::file_segment_bytes;

const std::vector<std::uint8_t>& plaintext() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> b(file_bytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return b;
  }();
  return bytes;
}

FileKey key() {
  FileKey k;
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(i);
  return k;
}

const fs::path& folder() {
  static const fs::path made = [] {
    char pattern[] = "/tmp/zelto-bench-files-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return fs::path(pattern);
  }();
  return made;
}

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
}

// The anchor: the same segments sealed in place under the same key, no format around them.
void BM_RawAesGcmSeal(benchmark::State& state) {
  auto cipher = crypto::Aes256Gcm::with_key(key());
  std::vector<std::uint8_t> buffer(segment);
  std::array<std::uint8_t, 12> nonce{};
  std::array<std::uint8_t, 16> tag;
  for (auto _ : state) {
    for (std::size_t at = 0; at < file_bytes; at += segment) {
      std::copy_n(plaintext().begin() + static_cast<std::ptrdiff_t>(at), segment, buffer.begin());
      if (!cipher->seal(nonce, buffer, tag)) state.SkipWithError("seal failed");
    }
    benchmark::DoNotOptimize(tag);
  }
  set_bytes(state);
}

// The format's other half alone: one SHA-256 over the whole plaintext, fed segment by segment
// through the same streaming hash. Overlapped with the cipher, it bounds the format's speed.
void BM_Sha256Alone(benchmark::State& state) {
  for (auto _ : state) {
    base::Sha256Stream stream;
    for (std::size_t at = 0; at < file_bytes; at += segment) {
      stream.update(std::span(plaintext()).subspan(at, segment));
    }
    benchmark::DoNotOptimize(stream.finish());
  }
  set_bytes(state);
}

void BM_EncryptInMemory(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  out.reserve(chat_e2e::encrypted_file_size(file_bytes));
  for (auto _ : state) {
    chat_e2e::MemoryReader reader(plaintext());
    out.clear();
    chat_e2e::MemoryWriter writer(out);
    if (!chat_e2e::encrypt_file(key(), reader, writer).ok()) state.SkipWithError("encrypt failed");
  }
  set_bytes(state);
}

std::vector<std::uint8_t> encrypted() {
  std::vector<std::uint8_t> out;
  chat_e2e::MemoryReader reader(plaintext());
  chat_e2e::MemoryWriter writer(out);
  if (!chat_e2e::encrypt_file(key(), reader, writer).ok()) std::abort();
  return out;
}

void BM_DecryptInMemory(benchmark::State& state) {
  const std::vector<std::uint8_t> file = encrypted();
  const auto digest = base::sha256(plaintext());
  std::vector<std::uint8_t> out;
  out.reserve(file_bytes);
  for (auto _ : state) {
    chat_e2e::MemoryReader reader(file);
    out.clear();
    chat_e2e::MemoryWriter writer(out);
    if (!chat_e2e::decrypt_file(key(), reader, writer, file_bytes, digest).ok()) {
      state.SkipWithError("decrypt failed");
    }
  }
  set_bytes(state);
}

void BM_EncryptFileJob(benchmark::State& state) {
  const fs::path in = folder() / "plain", out = folder() / "encrypted";
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(plaintext().data()), file_bytes);
  for (auto _ : state) {
    fs::remove(out);
    if (!chat_e2e::encrypt_file_job(out, in, key()).ok()) state.SkipWithError("job failed");
  }
  set_bytes(state);
}

void BM_DecryptFileJob(benchmark::State& state) {
  const fs::path in = folder() / "encrypted", out = folder() / "decrypted";
  const auto digest = base::sha256(plaintext());
  for (auto _ : state) {
    if (!chat_e2e::decrypt_file_job(in, out, key(), file_bytes, digest).ok()) {
      state.SkipWithError("job failed");
    }
  }
  set_bytes(state);
}

BENCHMARK(BM_RawAesGcmSeal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256Alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptFileJob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptFileJob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  const int result = zelto::bench::run_with_ratios(argc, argv, [](const auto& reporter) {
    // Speed over the bare cipher's: the bare time over the format's.
    for (const char* run : {"BM_Sha256Alone", "BM_EncryptInMemory", "BM_DecryptInMemory",
                            "BM_EncryptFileJob", "BM_DecryptFileJob"}) {
      const auto figure = reporter.seconds(run);
      const auto anchor = reporter.seconds("BM_RawAesGcmSeal");
      if (figure && anchor)
        std::printf("%s speed over raw AES-256-GCM: %.2f\n", run, *anchor / *figure);
    }
  });
  std::filesystem::remove_all(zelto::bench::folder());
  return result;
}
