// The encrypted file format's throughput beside raw AES-256-GCM over the same 64 KiB segments
// with the same key, in the same run: encrypting and decrypting 64 MiB in memory, beside the
// bare cipher sealing or opening the segments in a buffer, and between files in a temporary
// folder through the jobs, beside a bare AES-256-GCM file copy (read a segment, seal or open it,
// write it) with the same syncs, and beside the same copy synced only at the end. The ratios at
// the end are the format's speed over its anchor's; SHA-256 alone over the plaintext bounds the
// in-memory ones, as the format hashes beside the cipher on a second thread.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <utility>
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

// The plaintext as bare segments sealed under the anchors' nonce, each with its tag after it.
const std::vector<std::uint8_t>& raw_sealed() {
  static const std::vector<std::uint8_t> bytes = [] {
    auto cipher = crypto::Aes256Gcm::with_key(key());
    std::vector<std::uint8_t> b;
    b.reserve(file_bytes / segment * (segment + 16));
    std::vector<std::uint8_t> buffer(segment + 16);
    const std::array<std::uint8_t, 12> nonce{};
    for (std::size_t at = 0; at < file_bytes; at += segment) {
      std::copy_n(plaintext().begin() + static_cast<std::ptrdiff_t>(at), segment, buffer.begin());
      const std::span<std::uint8_t, 16> tag(buffer.data() + segment, 16);
      if (!cipher->seal(nonce, std::span(buffer).first(segment), tag)) std::abort();
      b.insert(b.end(), buffer.begin(), buffer.end());
    }
    return b;
  }();
  return bytes;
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

// The same segments opened in place, each copied in from a file of bare sealed segments.
void BM_RawAesGcmOpen(benchmark::State& state) {
  auto cipher = crypto::Aes256Gcm::with_key(key());
  const std::vector<std::uint8_t>& sealed = raw_sealed();
  std::vector<std::uint8_t> buffer(segment);
  std::array<std::uint8_t, 12> nonce{};
  for (auto _ : state) {
    for (std::size_t at = 0; at < sealed.size(); at += segment + 16) {
      std::copy_n(sealed.begin() + static_cast<std::ptrdiff_t>(at), segment, buffer.begin());
      const std::span<const std::uint8_t, 16> tag(sealed.data() + at + segment, 16);
      if (!cipher->open(nonce, buffer, tag)) state.SkipWithError("open failed");
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  set_bytes(state);
}

// Reads until the buffer is full or the file ends; false on an error.
bool read_full(int fd, std::span<std::uint8_t> buffer, std::size_t& got) {
  got = 0;
  while (got < buffer.size()) {
    const ssize_t read = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

bool write_full(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

const fs::path& plain_file() {
  static const fs::path made = [] {
    const fs::path path = folder() / "plain";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(plaintext().data()), file_bytes);
    return path;
  }();
  return made;
}

const fs::path& raw_sealed_file() {
  static const fs::path made = [] {
    const fs::path path = folder() / "raw-sealed";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(raw_sealed().data()),
               static_cast<std::streamsize>(raw_sealed().size()));
    return path;
  }();
  return made;
}

// What the jobs do with each megabyte written, as they sync the file at the end: ask the disk to
// start on it (the file system's own writeback, nothing waited for).
void start_writeback(int fd, std::uint64_t written, std::uint64_t& started) {
  const std::uint64_t whole = written / (std::uint64_t{1} << 20) * (std::uint64_t{1} << 20);
  if (whole <= started) return;
  ::sync_file_range(fd, static_cast<off_t>(started), static_cast<off_t>(whole - started),
                    SYNC_FILE_RANGE_WRITE);
  started = whole;
}

// The anchor of the encrypting job: the plaintext file read a segment at a time, each sealed and
// gathered with its tag into writes of whole pages (a megabyte at a time, the copy at its best),
// the new file synced once written, the disk asked to start on each megabyte as the job does
// (`early_writeback`; without it, the sync at the end alone, which the job did before).
void raw_file_seal(benchmark::State& state, bool early_writeback) {
  auto cipher = crypto::Aes256Gcm::with_key(key());
  const fs::path in = plain_file(), out = folder() / "raw-out";
  constexpr std::size_t write_bytes = std::size_t{1} << 20;
  std::vector<std::uint8_t> pending(write_bytes + segment + 16);
  std::array<std::uint8_t, 12> nonce{};
  for (auto _ : state) {
    fs::remove(out);
    const int from = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool good = from >= 0 && to >= 0;
    std::size_t held = 0;
    std::uint64_t written = 0, started = 0;
    for (std::size_t got = segment; good && got == segment;) {
      const std::span<std::uint8_t> at = std::span(pending).subspan(held);
      good = read_full(from, at.first(segment), got);
      if (got == 0) break;  // the file ended with a full segment
      const std::span<std::uint8_t, 16> tag(at.data() + got, 16);
      good = good && cipher->seal(nonce, at.first(got), tag);
      held += got + 16;
      if (good && held >= write_bytes) {
        good = write_full(to, std::span(pending).first(write_bytes));
        written += write_bytes;
        if (early_writeback) start_writeback(to, written, started);
        std::memmove(pending.data(), pending.data() + write_bytes, held - write_bytes);
        held -= write_bytes;
      }
    }
    good = good && write_full(to, std::span(pending).first(held)) && ::fsync(to) == 0;
    if (from >= 0) ::close(from);
    if (to >= 0 && ::close(to) != 0) good = false;
    if (!good) state.SkipWithError("file copy failed");
  }
  set_bytes(state);
}

void BM_RawAesGcmFileSeal(benchmark::State& state) { raw_file_seal(state, true); }
void BM_RawAesGcmFileSealSyncAtEnd(benchmark::State& state) { raw_file_seal(state, false); }

// The anchor of the decrypting job: the sealed segments read and opened in place, the plaintext
// written into a temporary file that is synced, renamed over the output, and its folder synced;
// the disk asked to start on each megabyte as the job does, or not.
void raw_file_open(benchmark::State& state, bool early_writeback) {
  auto cipher = crypto::Aes256Gcm::with_key(key());
  const fs::path in = raw_sealed_file(), part = folder() / ".raw-open.part",
                 out = folder() / "raw-opened";
  std::vector<std::uint8_t> buffer(segment + 16);
  std::array<std::uint8_t, 12> nonce{};
  for (auto _ : state) {
    fs::remove(part);
    const int from = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool good = from >= 0 && to >= 0;
    std::uint64_t written = 0, started = 0;
    for (std::size_t got = segment + 16; good && got == segment + 16;) {
      good = read_full(from, buffer, got) && (got == 0 || got >= 16);
      if (!good || got == 0) break;
      const std::span<const std::uint8_t, 16> tag(buffer.data() + got - 16, 16);
      good = cipher->open(nonce, std::span(buffer).first(got - 16), tag) &&
             write_full(to, std::span(buffer).first(got - 16));
      written += got - 16;
      if (early_writeback) start_writeback(to, written, started);
    }
    good = good && ::fsync(to) == 0;
    if (from >= 0) ::close(from);
    if (to >= 0 && ::close(to) != 0) good = false;
    good = good && ::rename(part.c_str(), out.c_str()) == 0;
    const int dir = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    good = good && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!good) state.SkipWithError("file copy failed");
  }
  set_bytes(state);
}

void BM_RawAesGcmFileOpen(benchmark::State& state) { raw_file_open(state, true); }
void BM_RawAesGcmFileOpenSyncAtEnd(benchmark::State& state) { raw_file_open(state, false); }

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
  const fs::path in = plain_file(), out = folder() / "encrypted";
  for (auto _ : state) {
    fs::remove(out);
    if (!chat_e2e::encrypt_file_job(out, in, key()).ok()) state.SkipWithError("job failed");
  }
  set_bytes(state);
}

// A copy of `from` beside it, written in one piece; empty when it could not be made.
fs::path rewritten_in_one_piece(const fs::path& from) {
  std::ifstream in(from, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  const fs::path to = fs::path(from) += ".whole";
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !in.bad() && out ? to : fs::path();
}

void BM_DecryptFileJob(benchmark::State& state) {
  const fs::path in = folder() / "encrypted", out = folder() / "decrypted";
  const auto digest = base::sha256(plaintext());
  // Run alone (a filter), it writes its input first. The input is then written again in one
  // piece, as the anchor's is: a file written a segment at a time reads back slower, which is the
  // writer's cost, not the reader's.
  if (!fs::exists(in) && !chat_e2e::encrypt_file_job(in, plain_file(), key()).ok()) {
    state.SkipWithError("no input");
    return;
  }
  const fs::path input = rewritten_in_one_piece(in);
  if (input.empty()) {
    state.SkipWithError("no input");
    return;
  }
  for (auto _ : state) {
    if (!chat_e2e::decrypt_file_job(input, out, key(), file_bytes, digest).ok()) {
      state.SkipWithError("job failed");
    }
  }
  set_bytes(state);
}

BENCHMARK(BM_RawAesGcmSeal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawAesGcmOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256Alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawAesGcmFileSeal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawAesGcmFileSealSyncAtEnd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptFileJob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawAesGcmFileOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawAesGcmFileOpenSyncAtEnd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptFileJob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  const int result = zelto::bench::run_with_ratios(argc, argv, [](const auto& reporter) {
    // Speed over the anchor's: the anchor's time over the format's. SHA-256 alone over each
    // cipher is the bound of that in-memory figure, and the format over SHA-256 alone how near
    // it comes: the cipher's speed here moves with what else runs on the machine, the hash's
    // much less.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_Sha256Alone", "BM_RawAesGcmSeal"},
        {"BM_Sha256Alone", "BM_RawAesGcmOpen"},
        {"BM_EncryptInMemory", "BM_RawAesGcmSeal"},
        {"BM_DecryptInMemory", "BM_RawAesGcmOpen"},
        {"BM_EncryptInMemory", "BM_Sha256Alone"},
        {"BM_DecryptInMemory", "BM_Sha256Alone"},
        {"BM_EncryptFileJob", "BM_RawAesGcmFileSeal"},
        {"BM_DecryptFileJob", "BM_RawAesGcmFileOpen"},
        {"BM_EncryptFileJob", "BM_RawAesGcmFileSealSyncAtEnd"},
        {"BM_DecryptFileJob", "BM_RawAesGcmFileOpenSyncAtEnd"},
    };
    for (const auto& [run, anchor_run] : pairs) {
      const auto figure = reporter.seconds(run);
      const auto anchor = reporter.seconds(anchor_run);
      if (figure && anchor)
        std::printf("%s speed over %s: %.2f\n", run, anchor_run, *anchor / *figure);
    }
  });
  std::filesystem::remove_all(zelto::bench::folder());
  return result;
}
