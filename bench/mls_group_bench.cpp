// The MLS group layer beside the primitives it rests on, measured in the same run, in suite 1:
// creating a group of 100 members from their key packages (the 99 received packages validated,
// the group created, then one commit adding them with its Welcome) against 100 HPKE seals of a
// joiner's group secrets and 100 Ed25519 signatures; a member of a group of 100 taking in another's
// commit with a path against one HPKE open and one signature check; and an application message of 1
// KiB encrypted by one member and decrypted by another against one AES-128-GCM seal and open of the
// same kilobyte, also as messages per second. Each is printed at the end as a multiple of its
// anchor, and the two group figures beside their floors, the library calls they cannot do
// without. The anchors are the primitives at their best (bench/bare_primitives.hpp): key objects
// parsed once and kept, algorithms fetched once, Ed25519 and X25519 in libsodium; the bare HPKE is
// checked against ours first.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "bench/bare_primitives.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"

namespace zelto::bench {
namespace {

using crypto::Bytes;

constexpr std::uint64_t now = 1500;
constexpr mls::Lifetime lifetime{1000, 2000};
const Bytes kilobyte(1024, 0x5a);
const Bytes group_secrets(70, 7);  // a joiner secret, a path secret and no pre-shared keys
const Bytes signed_bytes(256, 9);  // about the GroupInfo a commit signs

const mls::CipherSuite& suite() { return *mls::cipher_suite(1).value(); }

base::SeededRandom& random() {
  static base::SeededRandom generator(crypto::label_bytes("mls group bench"));
  return generator;
}

struct Member {
  explicit Member(int number)
      : signature_key(mls::generate_signature_key_pair(random()).value()),
        key_package(
            mls::make_key_package(suite(), {label(number)}, signature_key, lifetime, random())
                .value()) {}
  static Bytes label(int number) {
    const std::string name = "member " + std::to_string(number);
    return Bytes(name.begin(), name.end());
  }
  mls::SignatureKeyPair signature_key;
  mls::NewKeyPackage key_package;
};

std::vector<Member> members(int count) {
  std::vector<Member> made;
  for (int i = 0; i < count; ++i) made.emplace_back(i);
  return made;
}

std::vector<mls::KeyPackage> key_packages_after_the_first(const std::vector<Member>& all) {
  std::vector<mls::KeyPackage> key_packages;
  for (std::size_t i = 1; i < all.size(); ++i)
    key_packages.push_back(all[i].key_package.key_package);
  return key_packages;
}

void BM_GroupCreation(benchmark::State& state) {
  const std::vector<Member> all = members(static_cast<int>(state.range(0)));
  // The others' packages as they arrive, each validated once before it is added.
  std::vector<mls::KeyPackageIn> received;
  for (const mls::KeyPackage& key_package : key_packages_after_the_first(all))
    received.push_back(key_package.content());
  const Bytes group_id(16, 3);
  for (auto _ : state) {
    std::vector<mls::KeyPackage> others;
    for (const mls::KeyPackageIn& key_package : received)
      others.push_back(mls::validate_key_package(key_package, suite().id(), now).value());
    auto group =
        mls::Group::create(suite(), group_id, all[0].key_package, all[0].signature_key, random());
    auto pending = group.value().commit_adds(others, now, random());
    if (!pending.ok() || !pending.value()->welcome) state.SkipWithError("no Welcome");
    benchmark::DoNotOptimize(group.value().merge_pending_commit());
  }
}

// Our HPKE and the bare one agree both ways on a message, or the anchors measure something else.
bool bare_hpke_matches_ours() {
  bare::Hpke hpke;
  const auto recipient = suite().hpke().kem().generate_key_pair(random()).value();
  const Bytes info(32, 1);
  const auto ours = suite().hpke().seal(recipient.public_key, info, {}, group_secrets, random());
  const Bytes opened = hpke.open(recipient.private_key, recipient.public_key, ours.value().enc,
                                 info, ours.value().ciphertext);
  const bare::Sealed theirs = hpke.seal(recipient.public_key, info, group_secrets);
  const auto reopened =
      suite().hpke().open(theirs.enc, recipient.private_key, info, {}, theirs.ciphertext);
  return opened == group_secrets && reopened.ok() &&
         Bytes(reopened.value().begin(), reopened.value().end()) == group_secrets;
}

void BM_HpkeSealsAndSignatures(benchmark::State& state) {
  if (!bare_hpke_matches_ours()) state.SkipWithError("the bare HPKE does not match ours");
  const auto count = state.range(0);
  std::vector<Bytes> recipients;
  for (std::int64_t i = 0; i < count; ++i)
    recipients.push_back(suite().hpke().kem().generate_key_pair(random()).value().public_key);
  const auto signer = mls::generate_signature_key_pair(random()).value();
  const bare::Ed25519Signer signing_key(signer.private_key);
  bare::Hpke hpke;
  const Bytes info(32, 1);
  for (auto _ : state) {
    for (const Bytes& recipient : recipients)
      benchmark::DoNotOptimize(hpke.seal(recipient, info, group_secrets));
    for (std::int64_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(signing_key.sign(signed_bytes));
  }
}

// Member 0's group of `count` and member 1's view of it, joined from the Welcome.
struct GroupOfMany {
  explicit GroupOfMany(int count) : all(members(count)) {
    committer.emplace(mls::Group::create(suite(), Bytes(16, 4), all[0].key_package,
                                         all[0].signature_key, random())
                          .value());
    const mls::Welcome welcome =
        *committer->commit_adds(key_packages_after_the_first(all), now, random()).value()->welcome;
    (void)committer->merge_pending_commit();
    receiver.emplace(mls::StagedWelcome::stage(welcome, all[1].key_package, all[1].signature_key)
                         .value()
                         .join());
  }
  std::vector<Member> all;
  std::optional<mls::Group> committer;
  std::optional<mls::Group> receiver;
};

void BM_CommitProcessing(benchmark::State& state) {
  GroupOfMany group(static_cast<int>(state.range(0)));
  const mls::MLSMessage commit = *group.committer->commit_update(random()).value()->commit;
  for (auto _ : state) {
    state.PauseTiming();
    mls::Group receiver = *group.receiver;
    state.ResumeTiming();
    auto staged = receiver.stage_commit(commit, now);
    if (!staged.ok()) state.SkipWithError(staged.error().text.c_str());
    benchmark::DoNotOptimize(receiver.merge_staged_commit(std::move(staged).value()));
  }
}

// Signatures over `sizes` bytes each, made once, for the floors below to check.
struct SignedBuffers {
  explicit SignedBuffers(const std::vector<std::size_t>& sizes)
      : signer(mls::generate_signature_key_pair(random()).value().private_key) {
    for (const std::size_t size : sizes) {
      messages.emplace_back(size, 0x3c);
      signatures.push_back(signer.sign(messages.back()));
    }
  }
  bool all_verify() const {
    bool ok = true;
    for (std::size_t i = 0; i < messages.size(); ++i)
      ok = bare::ed25519_verify(signer.public_key(), messages[i], signatures[i]) && ok;
    return ok;
  }
  bare::Ed25519Signer signer;
  std::vector<Bytes> messages;
  std::vector<Bytes> signatures;
};

// The public key of a derived X25519 private key at libsodium's best: its Edwards base-point
// multiplication (the layer's own table, projective point and map to the Montgomery u are a gain
// of the layer over it, not part of the floor).
void edwards_base_point(const Bytes& scalar) {
  std::uint8_t point[32];
  bare::check(crypto_scalarmult_ed25519_base_noclamp(point, scalar.data()) == 0);
  benchmark::DoNotOptimize(point);
}

// What taking in the commit of BM_CommitProcessing cannot be done without, in libsodium at its
// best: the commit's signature checked over its signed content (taken as the encoded message's
// size) and its new leaf's over that leaf, the one X25519 agreement that opens the path secret,
// and a public key for each node key derived up the path, which RFC 9420 has checked against the
// path's. No hashing, no key schedule, no decoding: the floor the commit's figure stands on.
void BM_CommitPrimitives(benchmark::State& state) {
  GroupOfMany group(static_cast<int>(state.range(0)));
  const mls::MLSMessage commit = group.committer->commit_update(random()).value()->commit.value();
  const auto& framed = std::get<mls::PublicMessage>(commit.body).content;
  const mls::UpdatePath& path = *std::get<mls::Commit>(framed.body).path;
  const SignedBuffers signed_parts(
      {mls::encode_mls_message(commit).value().size(),
       mls::leaf_node_tbs(path.leaf_node, mls::LeafNodeBinding{framed.group_id, 0})
           .value()
           .size()});
  const bare::X25519Pair node_key;
  const bare::X25519Pair sender;
  std::vector<Bytes> scalars(path.nodes.size(), Bytes(32, 0x11));
  for (std::size_t i = 0; i < scalars.size(); ++i) scalars[i][0] = static_cast<std::uint8_t>(i);
  for (auto _ : state) {
    if (!signed_parts.all_verify()) state.SkipWithError("the floor's signatures failed");
    benchmark::DoNotOptimize(bare::x25519(node_key.private_key, sender.public_key));
    for (const Bytes& scalar : scalars) edwards_base_point(scalar);
  }
  state.counters["derived_keys"] = static_cast<double>(scalars.size());
}

// The same for BM_GroupCreation: for each of the 99 joiners its key package's signature and its
// leaf's checked, and its Welcome seal's ephemeral public key and agreement. No signing, hashing
// or encryption: the floor the creation's figure stands on.
void BM_CreationPrimitives(benchmark::State& state) {
  const std::vector<Member> all = members(2);
  const mls::KeyPackageIn& key_package = all[1].key_package.key_package.content();
  const SignedBuffers signed_parts(
      {mls::key_package_tbs(key_package).value().size(),
       mls::leaf_node_tbs(key_package.leaf_node, std::nullopt).value().size()});
  const bare::X25519Pair recipient;
  const Bytes scalar(32, 0x22);
  const auto joiners = state.range(0) - 1;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < joiners; ++i) {
      if (!signed_parts.all_verify()) state.SkipWithError("the floor's signatures failed");
      edwards_base_point(scalar);
      benchmark::DoNotOptimize(bare::x25519(scalar, recipient.public_key));
    }
  }
}

void BM_HpkeOpenAndVerify(benchmark::State& state) {
  const auto recipient = suite().hpke().kem().generate_key_pair(random()).value();
  const Bytes info(32, 1);
  bare::Hpke hpke;
  const bare::Sealed sealed = hpke.seal(recipient.public_key, info, group_secrets);
  const auto signer = mls::generate_signature_key_pair(random()).value();
  const Bytes signature = bare::Ed25519Signer(signer.private_key).sign(signed_bytes);
  const Bytes& verifying_key = signer.public_key;
  for (auto _ : state) {
    const Bytes opened =
        hpke.open(recipient.private_key, recipient.public_key, sealed.enc, info, sealed.ciphertext);
    if (opened.empty() || !bare::ed25519_verify(verifying_key, signed_bytes, signature))
      state.SkipWithError("the anchor failed");
    benchmark::DoNotOptimize(opened);
  }
}

void BM_ApplicationMessage(benchmark::State& state) {
  GroupOfMany group(2);
  for (auto _ : state) {
    auto message = group.committer->encrypt(kilobyte, {}, random());
    auto read = group.receiver->decrypt(message.value());
    if (!read.ok()) state.SkipWithError(read.error().text.c_str());
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Aes128GcmSealAndOpen(benchmark::State& state) {
  const Bytes key(16, 1);
  const Bytes nonce(12, 2);
  bare::Aes128Gcm aead;
  for (auto _ : state) {
    const Bytes sealed = aead.seal(key, nonce, kilobyte);
    benchmark::DoNotOptimize(aead.open(key, nonce, sealed));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GroupCreation)->ArgName("members")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HpkeSealsAndSignatures)->ArgName("count")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitProcessing)->ArgName("members")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HpkeOpenAndVerify)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitPrimitives)->ArgName("members")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreationPrimitives)->ArgName("members")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicationMessage);
BENCHMARK(BM_Aes128GcmSealAndOpen);

// The console output as usual, keeping each benchmark's time per iteration (the median when
// repeated) for the ratios.
}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    times.print_ratio("group creation / 100 (HPKE seal + signature)",
                      "BM_GroupCreation/members:100", "BM_HpkeSealsAndSignatures/count:100");
    times.print_ratio("commit processing / (HPKE open + signature check)",
                      "BM_CommitProcessing/members:100", "BM_HpkeOpenAndVerify");
    // The floors of the two figures above, each as a multiple of the same anchor, and how far
    // above its floor the layer is.
    times.print_ratio("group creation's primitives / 100 (HPKE seal + signature)",
                      "BM_CreationPrimitives/members:100", "BM_HpkeSealsAndSignatures/count:100");
    times.print_ratio("group creation / its primitives", "BM_GroupCreation/members:100",
                      "BM_CreationPrimitives/members:100");
    times.print_ratio("commit's primitives / (HPKE open + signature check)",
                      "BM_CommitPrimitives/members:100", "BM_HpkeOpenAndVerify");
    times.print_ratio("commit processing / its primitives", "BM_CommitProcessing/members:100",
                      "BM_CommitPrimitives/members:100");
    times.print_ratio("application message / AES-128-GCM seal and open", "BM_ApplicationMessage",
                      "BM_Aes128GcmSealAndOpen");
    const auto message = times.seconds("BM_ApplicationMessage");
    const auto aes = times.seconds("BM_Aes128GcmSealAndOpen");
    if (message && aes) {
      std::printf("1 KiB messages per second: %.0f, AES-128-GCM seal and open: %.0f\n",
                  1 / *message, 1 / *aes);
    }
  });
}
