/*
 * Runs session coroutines on a real runtime while the test thread blocks for their results, with
 * fakes around the session that tests can steer and inspect. SetUp works in a fixed order: the
 * server must be running before its address and certificate can build the API client, and the
 * session needs that client. The fakes expose public fields, which tests set to cause failures or
 * read to see which calls were made. rebuild replaces the session alone, so the stored item, the
 * files and the server's accounts carry over a simulated restart.
 */
#pragma once
// One AccountSession wired to the fake server's sign-in model over TLS, an in-memory secret
// store, a folder-backed account store in a temp folder and a manual clock.

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/api/api_client.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::core::session_testing {

namespace fs = std::filesystem;

inline const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
inline const std::string bob_id = "b0b00000-0000-4000-8000-000000000002";
inline const std::string device_a = "dddddddd-0000-4000-8000-00000000000a";
inline const std::string device_b = "dddddddd-0000-4000-8000-00000000000b";

// The parse result is dereferenced unchecked, so pass valid UUID text only.
inline Uuid uuid(const std::string& text) { return *Uuid::parse(text); }

// Fills a key of the store's length with one byte value, which gives distinct, repeatable keys
// such as key_of(2) and key_of(3).
inline base::SecretBytes key_of(std::uint8_t fill) {
  base::SecretBytes key(local_store_key_bytes);
  std::fill(key.data(), key.data() + key.size(), fill);
  return key;
}

// The size is passed explicitly because a key may contain zero bytes, which would cut a C string
// short.
inline std::string bytes_text(const base::SecretBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Keeps the item in memory; a test can make the store refuse.
class MemoryKeychain final : public SessionKeychain {
 public:
  CoreResult<std::optional<SessionItem>> read() override {
    // Counted before the failure check, so a refused read counts too. Tests compare this number to
    // show that a restore did not read again.
    ++reads;
    if (failing) return fail(CoreError::storage("no secret service"));
    // A missing item is a success with an empty optional, which callers can tell apart from a
    // store that refuses.
    if (!item) return std::optional<SessionItem>();
    return std::optional<SessionItem>(copy(*item));
  }
  CoreResult<void> write(const SessionItem& next) override {
    ++writes;
    // failing_writes blocks writes and removals but leaves reads working; failing blocks all
    // three.
    if (failing || failing_writes) return fail(CoreError::storage("no secret service"));
    item = copy(next);
    return {};
  }
  CoreResult<void> remove() override {
    if (failing || failing_writes) return fail(CoreError::storage("no secret service"));
    // Removing an item that is not there succeeds as well, and removals are not counted in writes.
    item.reset();
    return {};
  }

  // Secrets are duplicated through clone(), so the stored item and the caller's item stay
  // independent: changing one later does not alter the other.
  static SessionItem copy(const SessionItem& from) {
    SessionItem to{from.token.clone(), std::nullopt, from.user, {}};
    if (from.key) to.key = from.key->clone();
    for (const auto& kept : from.kept) to.kept.push_back({kept.user, kept.key.clone()});
    return to;
  }

  // Keeps the order of the list, which the test for the oldest kept account relies on. It reads
  // the field directly and so works while the store is failing.
  std::vector<std::string> kept_users() const {
    std::vector<std::string> users;
    if (item) {
      for (const auto& kept : item->kept) users.push_back(kept.user.to_string());
    }
    return users;
  }

  // Tests may set or read this directly, which bypasses the failure flags and the counters.
  std::optional<SessionItem> item;
  bool failing = false;
  bool failing_writes = false;
  int reads = 0;
  int writes = 0;
};

// Account folders under a temp root, with the file names of the local store.
class FolderAccountFiles final : public AccountFiles {
 public:
  explicit FolderAccountFiles(fs::path root) : root_(std::move(root)) {}

  fs::path account_dir(const Uuid& user) const override { return root_ / user.to_string(); }
  void close_for_user(const Uuid& user) override { closed.push_back(user.to_string()); }
  void delete_account_data(const Uuid& user) override {
    // Recorded before the removal and even when there is nothing to remove, so the list shows
    // which calls were made, not which files existed.
    deleted.push_back(user.to_string());
    // With an error code a missing file or folder does not throw.
    std::error_code ec;
    const fs::path dir = account_dir(user);
    fs::remove_all(dir / "e2e-files", ec);
    // Two names times four tails give eight paths, for example state.db-wal. The account folder
    // itself stays.
    for (const char* name : {"state.db", "e2e.db"}) {
      for (const char* tail : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(dir / (std::string(name) + tail), ec);
      }
    }
    fs::remove(dir / "state.qzc", ec);
  }
  bool has_e2e_db(const Uuid& user) const override {
    return fs::exists(account_dir(user) / "e2e.db");
  }
  std::optional<Snapshot> load_local_copy(const Uuid& user, const base::SecretBytes& key) override {
    const auto it = copies.find(user.to_string());
    // The stored key bytes must match, otherwise the copy is treated as absent, much like an
    // encrypted copy opened with the wrong key.
    if (it == copies.end() || it->second.first != bytes_text(key)) return std::nullopt;
    return it->second.second;
  }
  void delete_account_dir(const Uuid& user) override {
    // Forgets the in-memory copy and records the call, but leaves files on disk untouched; check
    // dirs_deleted rather than the folder.
    dirs_deleted.push_back(user.to_string());
    copies.erase(user.to_string());
  }

  void make_file(const Uuid& user, const std::string& name) {
    // Creates the parent of the file, not just the account folder, so that a name such as
    // e2e-files/a.bin works.
    fs::create_directories((account_dir(user) / name).parent_path());
    std::ofstream(account_dir(user) / name) << "x";
  }
  std::set<std::string> names(const Uuid& user) const {
    std::set<std::string> out;
    std::error_code ec;
    // A missing folder sets the error code and gives an empty set. The listing does not descend,
    // so a subfolder appears under its own name.
    for (const auto& entry : fs::directory_iterator(account_dir(user), ec)) {
      out.insert(entry.path().filename().string());
    }
    return out;
  }

  std::vector<std::string> closed;
  std::vector<std::string> deleted;
  std::vector<std::string> dirs_deleted;
  std::map<std::string, std::pair<std::string, Snapshot>> copies;  // user -> (key bytes, copy)

 private:
  fs::path root_;
};

// Moves the result into an optional owned by the waiting caller, so T needs no default
// constructor. The optional must outlive the operation, which holds because the caller blocks
// until it ends.
template <class T>
boost::asio::awaitable<void> keep(boost::asio::awaitable<T> operation, std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("zelto-session-" + std::to_string(seed()));
    fs::create_directories(dir_ / "accounts");
    fake::install_auth_model(server, model);
    server.start();
    auto base = config_check_server_url(server.base_url());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // session.
    ASSERT_TRUE(base.ok());
    auto api = api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    api_ = std::move(api).value();
    files = std::make_shared<FolderAccountFiles>(dir_ / "accounts");
    rebuild();
  }

  void TearDown() override {
    // The session goes first, so that it no longer uses the folder when the folder is removed.
    session.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A new core over the same secret store and files, as after a restart.
  void rebuild() {
    AccountSessionParts parts{api_,  keychain, DeviceContext{dir_ / "device.json", "Desk", "0.5.0"},
                              files, clock,    random};
    // Nothing held in memory passes to the new session; what it knows must come from the shared
    // parts.
    session = std::make_unique<AccountSession>(runtime.executor(), std::move(parts));
  }

  void add_alice(std::optional<std::string> code = std::nullopt, bool must_change = false) {
    model.add_account(
        {alice_id, "alice", "alice@example.com", "pass word", std::move(code), must_change});
  }

  template <class T>
  T run(boost::asio::awaitable<T> operation) {
    // An optional cannot hold void, so that case waits on the future directly. In both branches
    // get() rethrows an exception from the coroutine on the test thread.
    if constexpr (std::is_void_v<T>) {
      boost::asio::co_spawn(runtime.executor(), std::move(operation), boost::asio::use_future)
          .get();
    } else {
      return run_value(std::move(operation));
    }
  }

  template <class T>
  T run_value(boost::asio::awaitable<T> operation) {
    std::optional<T> result;
    boost::asio::co_spawn(runtime.executor(), keep(std::move(operation), result),
                          boost::asio::use_future)
        .get();
    // Filled by now: had the operation thrown, get() would have left this function already.
    return std::move(*result);
  }

  // Blocks until the runtime has answered, so call it from the test thread and not from inside a
  // coroutine.
  AuthState state() { return run(session_auth_state(*session)); }
  std::optional<std::string> token() {
    auto copy = run(session_token(*session));
    if (!copy) return std::nullopt;
    return std::string(copy->view());
  }
  fs::path device_file() const { return dir_ / "device.json"; }

  Runtime runtime{2, 1};
  fake::AuthModel model;
  fake::FakeServer server;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // The fixed seed makes the random values the same in each run.
  std::shared_ptr<base::SeededRandom> random = std::make_shared<base::SeededRandom>(7);
  std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
  // Created in SetUp, because its root depends on the temp folder chosen there.
  std::shared_ptr<FolderAccountFiles> files;
  std::unique_ptr<AccountSession> session;

 private:
  fs::path dir_;
  std::shared_ptr<const ApiClient> api_;
};

}  // namespace zelto::core::session_testing
