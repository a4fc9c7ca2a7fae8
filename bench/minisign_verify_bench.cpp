// Verifying a 256 MiB update package with its minisign signature ("ED": key id, BLAKE2b-512 of
// the file, Ed25519 over the hash and the global signature), beside the bare BLAKE2b-512 of the
// same bytes in the same run; the throughput of each in MiB/s and their ratio at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sodium.h>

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
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) ns_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }

  void print_ratio() const {
    auto verify = first_named("BM_MinisignVerify");
    auto hash = first_named("BM_Blake2b512");
    if (verify == ns_.end() || hash == ns_.end() || hash->second <= 0) return;
    // Both times are per 256 MiB, in the reporter's unit.
    std::printf(
        "\nverify 256 MiB: %.0f MiB/s; BLAKE2b-512 alone: %.0f MiB/s; verify takes %.3f "
        "times the hash\n",
        256.0 / (verify->second / 1e3), 256.0 / (hash->second / 1e3),
        verify->second / hash->second);
  }

 private:
  // The run's name carries its settings after a "/".
  std::map<std::string, double>::const_iterator first_named(const std::string& name) const {
    auto found = ns_.lower_bound(name);
    return found != ns_.end() && found->first.starts_with(name) ? found : ns_.end();
  }

  std::map<std::string, double> ns_;
};

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zelto::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio();
  benchmark::Shutdown();
  return 0;
}
