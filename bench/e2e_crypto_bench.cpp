// The end-to-end layer's KEMs and HPKE beside the primitives they are built on, measured in the
// same run: X-Wing encapsulation and decapsulation, and HPKE seal and open of 1 KiB in both
// suites, each printed at the end as a multiple of one X25519 agreement and of one AES-128-GCM
// seal or open of the same kilobyte. The anchors are those primitives at their best
// (bench/bare_primitives.hpp): X25519 on raw bytes in libsodium, the cipher fetched once and its
// context kept.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "bench/bare_primitives.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/crypto/x25519.hpp"
#include "chat-e2e/hpke/hpke.hpp"
#include "chat-e2e/kem/xwing.hpp"

namespace zelto::bench {
namespace {

using crypto::Bytes;

const Bytes message(1024, 0x5a);
const Bytes key16(16, 1);
const Bytes nonce12(12, 2);

base::SeededRandom& random() {
  static base::SeededRandom generator(crypto::label_bytes("e2e crypto bench"));
  return generator;
}

void BM_X25519(benchmark::State& state) {
  const bare::X25519Pair own;
  const Bytes peer = crypto::x25519_public_key(random().secret(32)).value();
  for (auto _ : state) benchmark::DoNotOptimize(bare::x25519(own.private_key, peer));
}

void BM_Aes128GcmSeal(benchmark::State& state) {
  bare::Aes128Gcm aead;
  for (auto _ : state) benchmark::DoNotOptimize(aead.seal(key16, nonce12, message));
}

void BM_Aes128GcmOpen(benchmark::State& state) {
  bare::Aes128Gcm aead;
  const Bytes sealed = aead.seal(key16, nonce12, message);
  for (auto _ : state) benchmark::DoNotOptimize(aead.open(key16, nonce12, sealed));
}

void BM_XWingEncapsulate(benchmark::State& state) {
  const Bytes public_key = kem::xwing_public_key(random().secret(32)).value();
  for (auto _ : state) benchmark::DoNotOptimize(kem::xwing_encapsulate(public_key, random()));
}

void BM_XWingDecapsulate(benchmark::State& state) {
  const auto private_key = random().secret(32);
  const Bytes public_key = kem::xwing_public_key(private_key).value();
  const Bytes ciphertext = kem::xwing_encapsulate(public_key, random()).value().ciphertext;
  for (auto _ : state) benchmark::DoNotOptimize(kem::xwing_decapsulate(private_key, ciphertext));
}

const hpke::Kem& kem_of(const benchmark::State& state) {
  return state.range(0) == 16 ? hpke::xwing_kem() : hpke::dhkem_x25519();
}

void BM_HpkeSeal(benchmark::State& state) {
  const hpke::Hpke hpke(kem_of(state));
  const auto recipient = hpke.kem().generate_key_pair(random()).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(hpke.seal(recipient.public_key, {}, {}, message, random()));
  }
}

void BM_HpkeOpen(benchmark::State& state) {
  const hpke::Hpke hpke(kem_of(state));
  const auto recipient = hpke.kem().generate_key_pair(random()).value();
  const auto sealed = hpke.seal(recipient.public_key, {}, {}, message, random()).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        hpke.open(sealed.enc, recipient.private_key, {}, {}, sealed.ciphertext));
  }
}

BENCHMARK(BM_X25519);
BENCHMARK(BM_Aes128GcmSeal);
BENCHMARK(BM_Aes128GcmOpen);
BENCHMARK(BM_XWingEncapsulate);
BENCHMARK(BM_XWingDecapsulate);
BENCHMARK(BM_HpkeSeal)->ArgName("suite")->Arg(1)->Arg(16);
BENCHMARK(BM_HpkeOpen)->ArgName("suite")->Arg(1)->Arg(16);

// The console output as usual, keeping each benchmark's time per iteration for the ratios.
}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    struct Pair {
      const char* measured;
      const char* anchor;
    };
    const Pair pairs[] = {
        {"BM_XWingEncapsulate", "BM_X25519"},  {"BM_XWingDecapsulate", "BM_X25519"},
        {"BM_HpkeSeal/suite:1", "BM_X25519"},  {"BM_HpkeSeal/suite:1", "BM_Aes128GcmSeal"},
        {"BM_HpkeOpen/suite:1", "BM_X25519"},  {"BM_HpkeOpen/suite:1", "BM_Aes128GcmOpen"},
        {"BM_HpkeSeal/suite:16", "BM_X25519"}, {"BM_HpkeSeal/suite:16", "BM_Aes128GcmSeal"},
        {"BM_HpkeOpen/suite:16", "BM_X25519"}, {"BM_HpkeOpen/suite:16", "BM_Aes128GcmOpen"},
    };
    for (const Pair& pair : pairs) {
      times.print_ratio(std::string(pair.measured) + " / " + pair.anchor, pair.measured,
                        pair.anchor);
    }
  });
}
