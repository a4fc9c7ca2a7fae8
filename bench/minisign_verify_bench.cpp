// Verifying a 256 MiB update package with its minisign signature ("ED": key id, BLAKE2b-512 of
// the file, Ed25519 over the hash and the global signature), beside the bare BLAKE2b-512 of the
// same bytes in the same run; the throughput of each in MiB/s and their ratio at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sodium.h>

#include "bench/ratio_reporter.hpp"
#include "desktop/update/minisign.hpp"

namespace zelto::bench {
namespace {

constexpr std::size_t package_bytes = std::size_t(256) << 20;

const std::vector<unsigned char>& package() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(package_bytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 131 + 7);
    return b;
  }();
  return bytes;
}

struct Signed {
  desktop::MinisignPublicKey key;
  desktop::MinisignSignature signature;
};

// A key and a good signature of the package, made with libsodium as the release process does.
Signed signed_package() {
  if (sodium_init() < 0) std::abort();
  Signed made;
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(made.key.key.data(), secret);
  randombytes_buf(made.key.key_id.data(), made.key.key_id.size());
  made.signature.key_id = made.key.key_id;
  made.signature.trusted_comment = "timestamp:1767000000\tfile:zelto.AppImage";
  desktop::MinisignHash hash{};
  crypto_generichash(hash.data(), hash.size(), package().data(), package().size(), nullptr, 0);
  crypto_sign_detached(made.signature.signature.data(), nullptr, hash.data(), hash.size(), secret);
  std::string comment(made.signature.signature.begin(), made.signature.signature.end());
  comment += made.signature.trusted_comment;
  crypto_sign_detached(made.signature.global_signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(comment.data()), comment.size(),
                       secret);
  return made;
}

void BM_Blake2b512(benchmark::State& state) {
  desktop::MinisignHash hash{};
  for (auto _ : state) {
    crypto_generichash(hash.data(), hash.size(), package().data(), package().size(), nullptr, 0);
    benchmark::DoNotOptimize(hash);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(package_bytes));
}

void BM_MinisignVerify(benchmark::State& state) {
  const Signed made = signed_package();
  for (auto _ : state) {
    auto verified = desktop::minisign_verify(made.key, made.signature, package());
    if (!verified) state.SkipWithError("the signature did not verify");
    benchmark::DoNotOptimize(verified);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(package_bytes));
}

BENCHMARK(BM_Blake2b512)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinisignVerify)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console output as usual, keeping each benchmark's time per iteration for the ratio.
}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    const auto verify = times.seconds("BM_MinisignVerify");
    const auto hash = times.seconds("BM_Blake2b512");
    if (!verify || !hash) return;
    // Both are the time of 256 MiB.
    std::printf("verify 256 MiB: %.0f MiB/s; BLAKE2b-512 alone: %.0f MiB/s\n", 256 / *verify,
                256 / *hash);
    times.print_ratio("verify / BLAKE2b-512 of the same bytes", "BM_MinisignVerify",
                      "BM_Blake2b512");
  });
}
