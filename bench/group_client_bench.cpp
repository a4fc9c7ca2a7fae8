// The group encryption client making a 100-device group and one device joining it by the
// Welcome, per suite, beside the bare MLS group doing the same commit in the same run: the
// client's share is its state database, the trust checks and the journal. Prints the times,
// their ratio and the Welcome's size.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/key_packages.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"

namespace zelto::bench {
namespace {

namespace fs = std::filesystem;
using namespace zelto::chat_e2e;

constexpr int others = 99;
constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";
constexpr std::int64_t now_ms = 1'767'000'000'000;

std::string uuid_of(int person, int device) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-%04x-4000-8000-%012x", person, device);
  return text;
}

fs::path fresh_folder() {
  char pattern[] = "/tmp/zelto-bench-group-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  return pattern;
}

// A device of the bare MLS layer: its signature keys and one key package under `identity`.
struct BareDevice {
  mls::SignatureKeyPair keys;
  mls::NewKeyPackage bundle;
};

BareDevice bare_device(const mls::CipherSuite& suite, const std::string& identity,
                       base::RandomSource& random) {
  auto keys = mls::generate_signature_key_pair(random).value();
  auto bundle =
      mls::make_key_package(suite, mls::Credential{crypto::Bytes(identity.begin(), identity.end())},
                            keys, mls::Lifetime{0, 4'000'000'000}, random)
          .value();
  return {std::move(keys), std::move(bundle)};
}

// Ana's group of the bare layer, of her alone.
mls::Group bare_group(const mls::CipherSuite& suite, base::RandomSource& random) {
  const BareDevice ana = bare_device(suite, "chat:" + uuid_of(1, 0) + ":" + uuid_of(1, 1), random);
  return mls::Group::create(suite, crypto::label_bytes("bench group"), ana.bundle, ana.keys, random)
      .value();
}

E2eClient device(const fs::path& path, int person, bool classic) {
  std::array<std::uint8_t, state_key_bytes> key{};
  key.fill(0x5a);
  E2eClient client = client_open(path, key, classic).value();
  client.clock = [] { return now_ms; };
  if (!client_create_identity(client,
                              identity_from_ids(uuid_of(person, 0), uuid_of(person, 1)).value())
           .ok()) {
    std::abort();
  }
  return client;
}

// The other 99 devices' key packages, made once per suite with the bare layer; and the
// certified keys a trust store learns for them.
struct Others {
  std::vector<mls::NewKeyPackage> bundles;
  std::vector<mls::KeyPackage> key_packages;  // the bundles' public parts, for the bare layer
  std::vector<crypto::Bytes> packages;
  std::vector<std::string> users;
  std::vector<std::pair<std::string, crypto::Bytes>> trusted;  // identity, signature key
  std::vector<mls::SignatureKeyPair> keys;
};

const Others& others_of(bool classic) {
  static std::map<bool, Others> made;
  auto found = made.find(classic);
  if (found != made.end()) return found->second;
  Others o;
  base::SystemRandom random;
  const mls::CipherSuite& suite = *mls::cipher_suite(classic ? 1 : 16).value();
  for (int i = 0; i < others; ++i) {
    const std::string user = uuid_of(100 + i, 0);
    const std::string identity = "chat:" + user + ":" + uuid_of(100 + i, 1);
    BareDevice made_device = bare_device(suite, identity, random);
    o.packages.push_back(
        mls::encode_mls_message(mls::MLSMessage{made_device.bundle.key_package.content()}).value());
    o.users.push_back(user);
    o.trusted.emplace_back(identity, made_device.keys.public_key);
    o.key_packages.push_back(made_device.bundle.key_package);
    o.bundles.push_back(std::move(made_device.bundle));
    o.keys.push_back(std::move(made_device.keys));
  }
  return made.emplace(classic, std::move(o)).first->second;
}

void learn(E2eClient& client, const std::vector<std::pair<std::string, crypto::Bytes>>& devices) {
  for (const auto& [identity, key] : devices) {
    auto row =
        client.conn.prepare("INSERT OR REPLACE INTO e2e_trusted VALUES (?1, 'x', 16, ?2, 0)");
    if (!row.value().bind_text(1, identity).bind_blob(2, key).step().ok()) std::abort();
  }
}

std::map<bool, std::size_t> welcome_bytes;

void BM_ClientCreatesGroupOf100(benchmark::State& state) {
  const bool classic = state.range(0) == 1;
  const Others& o = others_of(classic);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = fresh_folder();
    std::size_t welcome_size = 0;
    {
      E2eClient ana = device(folder / "ana.db", 1, classic);
      learn(ana, o.trusted);
      state.ResumeTiming();
      {
        const crypto::Bytes group = client_create_group(ana, chat).value();
        auto added = client_add_members(ana, group, o.packages, o.users);
        if (!added.ok()) state.SkipWithError(added.error().text().c_str());
        if (added.ok()) welcome_size = added.value().welcome->size();
      }
      // The device's database is closed with the timing paused, as a running client keeps it
      // open; what the operation made is freed before.
      state.PauseTiming();
    }
    if (welcome_size) welcome_bytes[classic] = welcome_size;
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}

// The anchor: the same create and commit on the bare MLS layer, without storage or the trust
// checks: the 99 key packages validated as they arrive, once, then added.
void BM_BareGroupOf100(benchmark::State& state) {
  const bool classic = state.range(0) == 1;
  const Others& o = others_of(classic);
  base::SystemRandom random;
  const mls::CipherSuite& suite = *mls::cipher_suite(classic ? 1 : 16).value();
  for (auto _ : state) {
    std::vector<mls::KeyPackage> validated;
    for (const mls::KeyPackage& key_package : o.key_packages) {
      validated.push_back(
          mls::validate_key_package(key_package.content(), suite.id(), 1'767'000'000).value());
    }
    mls::Group group = bare_group(suite, random);
    auto commit = group.commit_adds(validated, 1'767'000'000, random);
    if (!commit.ok()) state.SkipWithError(commit.error().text.c_str());
    benchmark::DoNotOptimize(commit);
  }
}

// The bare group's Welcome to the 99 others, of which the joins below open the last's.
mls::Welcome bare_welcome(bool classic, const Others& o) {
  base::SystemRandom random;
  const mls::CipherSuite& suite = *mls::cipher_suite(classic ? 1 : 16).value();
  mls::Group group = bare_group(suite, random);
  return *group.commit_adds(o.key_packages, 1'767'000'000, random).value()->welcome;
}

// The anchor of the join: the last of the 99 opening the bare group's Welcome.
void BM_BareJoinBy100Welcome(benchmark::State& state) {
  const bool classic = state.range(0) == 1;
  const Others& o = others_of(classic);
  const mls::Welcome welcome = bare_welcome(classic, o);
  for (auto _ : state) {
    auto staged = mls::StagedWelcome::stage(welcome, o.bundles.back(), o.keys.back());
    if (!staged.ok()) state.SkipWithError(staged.error().text.c_str());
    benchmark::DoNotOptimize(std::move(staged).value().join());
  }
}

// The floor of any client that keeps its groups: the bare join, then its group's state encoded
// and written in one transaction into a fresh state database of the client's own settings
// (SQLCipher, a rollback journal deleted at the end, every commit synced), in the client's state
// table, without its key package deleted, the item recorded or the trust checks.
void BM_BareJoinStoredBy100Welcome(benchmark::State& state) {
  const bool classic = state.range(0) == 1;
  const Others& o = others_of(classic);
  const mls::Welcome welcome = bare_welcome(classic, o);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = fresh_folder();
    {
      E2eClient ben = device(folder / "ben.db", 2, classic);
      auto insert = ben.conn.prepare("INSERT INTO mls_group_state (key, value) VALUES (?1, ?2)");
      state.ResumeTiming();
      {
        auto staged = mls::StagedWelcome::stage(welcome, o.bundles.back(), o.keys.back());
        if (!staged.ok()) state.SkipWithError(staged.error().text.c_str());
        const mls::Group joined = std::move(staged).value().join();
        const crypto::SecretBytes encoded = joined.encode().value();
        if (!ben.conn.exec("BEGIN").ok() ||
            !insert.value()
                 .bind_blob(1, joined.context().group_id)
                 .bind_blob(2, encoded)
                 .step()
                 .ok() ||
            !ben.conn.exec("COMMIT").ok()) {
          std::abort();
        }
      }
      state.PauseTiming();
    }
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}

// Ben joins the 100-device group by its Welcome; a key package opens one Welcome only, so each
// run sets up its own group.
void BM_ClientJoinsBy100Welcome(benchmark::State& state) {
  const bool classic = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = fresh_folder();
    {
      E2eClient ana = device(folder / "ana.db", 1, classic);
      E2eClient ben = device(folder / "ben.db", 2, classic);
      Others o = others_of(classic);
      o.packages.back() = client_make_key_packages(ben, 1).value()[0];
      o.users.back() = uuid_of(2, 0);
      o.trusted.back() = {identity_to_string(client_own_identity(ben).value()),
                          client_signature_public_key(ben).value()};
      learn(ana, o.trusted);
      const crypto::Bytes group = client_create_group(ana, chat).value();
      const OutboxCommit start = client_add_members(ana, group, o.packages, o.users).value();
      if (!client_commit_accepted(ana, group).ok()) std::abort();
      learn(ben, o.trusted);
      learn(ben, {{identity_to_string(client_own_identity(ana).value()),
                   client_signature_public_key(ana).value()}});
      const ServerItem item{"w:1", *start.welcome};
      state.ResumeTiming();
      {
        auto joined = client_join_welcome(ben, item);
        if (!joined.ok() || !std::holds_alternative<inbox::Joined>(joined.value())) {
          state.SkipWithError(joined.ok() ? "not joined" : joined.error().text().c_str());
        }
      }
      // The set-up (two databases, the copied key packages) is freed with the timing paused.
      state.PauseTiming();
    }
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BareGroupOf100)
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ClientCreatesGroupOf100)
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_BareJoinBy100Welcome)
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_BareJoinStoredBy100Welcome)
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ClientJoinsBy100Welcome)
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const auto& reporter) {
    for (const char* suite : {"16", "1"}) {
      const std::string tail = std::string("/") + suite + "/iterations:3/real_time";
      reporter.print_ratio(
          std::string("suite ") + suite + ": client create and add 99 over the bare MLS group",
          "BM_ClientCreatesGroupOf100" + tail, "BM_BareGroupOf100" + tail);
      reporter.print_ratio(
          std::string("suite ") + suite + ": client join by that Welcome over the bare join",
          "BM_ClientJoinsBy100Welcome" + tail, "BM_BareJoinBy100Welcome" + tail);
      reporter.print_ratio(
          std::string("suite ") + suite + ":   its floor, the bare join stored, over the bare join",
          "BM_BareJoinStoredBy100Welcome" + tail, "BM_BareJoinBy100Welcome" + tail);
      reporter.print_ratio(std::string("suite ") + suite + ":   the client join over its floor",
                           "BM_ClientJoinsBy100Welcome" + tail,
                           "BM_BareJoinStoredBy100Welcome" + tail);
    }
    for (const auto& [classic, size] : zelto::bench::welcome_bytes) {
      std::printf("suite %s: Welcome of 99 added devices: %zu bytes\n", classic ? "1" : "16", size);
    }
  });
}
